/*
 * Answers a folder browser from a 100 ms timer, so show() must keep dispatching this thread's
 * messages while it waits. Each tick looks up the dialog by its owner, notes its state at first
 * sight, and then goes through the waits for the status line, the user delay and the wanted choice
 * before a button is pressed. State between ticks lives in a CDrive on DriveFolderBrowser's stack,
 * reached through s_pDrive, so only one drive can run at a time.
 */
#include "FolderBrowser.h"

#include "ToolProcess.h"
#include "app/ShellThread.h"

#include <commctrl.h>
#include <shlobj.h>

namespace {

// Controls of the browse dialog.
const int kTitleId = 0x3742;
const int kStatusId = 0x3743;
const DWORD kPatienceMs = 60000;
// Until its initial folder shows, the browser may select that folder again;
// a user acts later.
const DWORD kUserDelayMs = CZrBrowseForFolder::kSettleLimitMs;

struct CDrive {
    HWND hOwnerWnd;
    BrowserScript* pScript;
    DWORD dwStart;
    DWORD dwFirstSeen = 0;
    int nTicks = 0;
    int nSteady = 0; // ticks in a row that showed the choice
};
CDrive* s_pDrive = nullptr;

std::string LastComponent(const std::string& folder)
{
    const std::string path = WithoutBackslash(folder);
    // Without a backslash rfind gives npos, and npos + 1 is 0, so the whole name is returned;
    // "C:\Data\Run\" gives "Run".
    return path.substr(path.rfind('\\') + 1);
}

std::string TreeItemText(HWND hTree, LPARAM hItem)
{
    char text[MAX_PATH] = "";
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(hItem);
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    if (hItem)
        ::SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Selects a folder beside the selected one in the folder tree, as a click
// would; false when there is none of that name.
bool ClickSibling(HWND hBrowse, const std::string& strName)
{
    // Only direct children of the dialog are searched. Without a selected item or a parent above
    // it the loop has nothing to walk, and the false result makes Choose post the path instead.
    HWND hTree = ::FindWindowExA(hBrowse, nullptr, WC_TREEVIEWA, nullptr);
    LPARAM hItem = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    LPARAM hParent = hItem ? ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_PARENT, hItem) : 0;
    for (LPARAM h = hParent ? ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, hParent) : 0; h;
         h = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, h)) {
        if (TreeItemText(hTree, h) == strName)
            return ::SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, h) != 0;
    }
    return false;
}

void Press(HWND hBrowse, BrowserScript& s, int nButton)
{
    s.bPressed = true;
    if (s.bPostQuit)
        ::PostQuitMessage(0);
    ::PostMessageA(hBrowse, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
}

void NoteOpened(HWND hBrowse, BrowserScript& s)
{
    s.bOpened = true;
    s.bMainDisabled = s.hMainWnd && !::IsWindowEnabled(s.hMainWnd);
    s.dwThreadId = ::GetWindowThreadProcessId(hBrowse, nullptr);
    s.strTitle = WindowText(::GetDlgItem(hBrowse, kTitleId));
}

// Clicks the choice in the folder tree until it shows for a while, then
// presses. Under load this browser may ignore a selection message.
void Choose(HWND hBrowse, CDrive& d, bool bLate)
{
    BrowserScript& s = *d.pScript;
    if (bLate) {
        s.bGaveUp = true;
        Press(hBrowse, s, IDCANCEL);
        return;
    }
    if (SameFolder(s.strStatus, s.strSelect)) {
        // The third matching tick in a row presses; a single mismatch before that sets the count
        // back to 0.
        if (++d.nSteady >= 3)
            Press(hBrowse, s, s.nButton);
        return;
    }
    d.nSteady = 0;
    // Tries at counts 0, 10, 20 and so on, about once a second. The path is posted, not sent, so
    // it must outlive this call: it lies in the caller's script.
    if (d.nTicks++ % 10 == 0 && !ClickSibling(hBrowse, LastComponent(s.strSelect)))
        ::PostMessageA(hBrowse, BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(s.strSelect.c_str()));
}

void Answer(HWND hBrowse, CDrive& d, bool bLate)
{
    BrowserScript& s = *d.pScript;
    if (!s.bOpened) {
        NoteOpened(hBrowse, s);
        d.dwFirstSeen = ::GetTickCount();
    }
    s.strStatus = WindowText(::GetDlgItem(hBrowse, kStatusId));
    // Once late, the wait is dropped with bStatusSeen still false, so the script shows that the
    // status never came.
    if (!s.strWaitStatus.empty() && !s.bStatusSeen) {
        s.bStatusSeen = SameFolder(s.strStatus, s.strWaitStatus);
        if (!s.bStatusSeen && !bLate)
            return;
    }
    if (::GetTickCount() - d.dwFirstSeen < kUserDelayMs)
        return;
    if (s.strSelect.empty())
        Press(hBrowse, s, s.nButton);
    else
        Choose(hBrowse, d, bLate);
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR nID, DWORD)
{
    CDrive& d = *s_pDrive;
    BrowserScript& s = *d.pScript;
    // Unsigned subtraction stays right when the tick count wraps to 0.
    const bool bLate = ::GetTickCount() - d.dwStart > kPatienceMs;
    if (HWND hBrowse = FindOwnedDialog(d.hOwnerWnd))
        Answer(hBrowse, d, bLate);
    else if (bLate)
        s.bGaveUp = true;
    // Ends the ticks after the first press, so no button is pressed twice.
    if (s.bPressed || s.bGaveUp)
        ::KillTimer(nullptr, nID);
}

} // namespace

std::string WithoutBackslash(std::string path)
{
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(WithoutBackslash(a).c_str(), WithoutBackslash(b).c_str()) == 0;
}

void DriveFolderBrowser(HWND hOwnerWnd, BrowserScript& script, const std::function<void()>& show)
{
    CDrive drive{hOwnerWnd, &script, ::GetTickCount()};
    s_pDrive = &drive;
    const UINT_PTR nID = ::SetTimer(nullptr, 0, 100, &OnTick);
    show();
    ::KillTimer(nullptr, nID);
    s_pDrive = nullptr;
}
