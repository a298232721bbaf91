/*
 * Gives each UI test a registry profile, application-data folder and host window of its own, and
 * drives the import dialog from inside its modal loop. RunDialog blocks in DoModal, so the test
 * body runs from a thread timer that fires there, and file-level pointers carry the dialog and
 * body to the callbacks. A second timer ends a dialog that overstays, and a hook removes the
 * dialog's own scan timer so that the body decides when the scan starts. The remaining helpers
 * send or post window messages on the dialog's thread, and those that send return once the message
 * is handled.
 */
#include "UiHarness.h"

#include "resource.h"
#include "settings/ZrProfile.h"
#include "tests/support/MeterJson.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

const char kHostClass[] = "ORBUiTestHost";

// The path lies below HKEY_CURRENT_USER. TearDown deletes the whole tree under it, so the registry
// key and profile name set in SetUp must stay unchanged for the length of a test.
std::string ProfileKey(const CWinApp& app)
{
    return std::string("Software\\") + app.m_strRegistryKey.GetString() + "\\" +
           app.m_strProfileName.GetString();
}

} // namespace

void WriteMeas(const std::string& folder, const MeterFile& meas)
{
    const std::string header = "\"StartDateTime\":" + std::to_string(meas.nStartTime) +
                               ",\"SerialNum\":\"" + meas.pszSerial + "\"";
    const std::string settings =
        "\"TAG_OPERATING_MODE_20\":" + std::to_string(static_cast<int>(meas.mode)) +
        ",\"TAG_STORE_RAW_53\":" + (meas.bStoreRaw ? "1" : "0");
    // The folder is joined as it stands, so it must end in a separator. The padding must not be
    // negative, since the cast to size_t would turn it into a huge length.
    WriteFile(folder + meas.pszName, MeterJson(settings, "", header) +
                                         std::string(static_cast<size_t>(meas.nPadding), ' '));
}

void UiTest::SetUp()
{
    m_app.InitHandles(::GetModuleHandleA(nullptr));
    m_app.SetRegistryKey("Tarnwell");
    char name[160];
    // The process id and test name keep profiles apart when several test processes run at once.
    std::snprintf(name, sizeof(name), "ORB600 ui test %lu %s",
                  static_cast<unsigned long>(::GetCurrentProcessId()),
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    m_app.m_strProfileName = name;
    ProfileFreeAll();
    char previous[MAX_PATH] = "";
    ::GetEnvironmentVariableA("APPDATA", previous, MAX_PATH);
    m_previousAppData = previous;
    ::SetEnvironmentVariableA("APPDATA", m_appData.Path().c_str());

    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    ::RegisterClassA(&wc); // fails harmlessly when registered before
    m_hHost = ::CreateWindowA(kHostClass, "Test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                              1100, 820, nullptr, nullptr, wc.hInstance, nullptr);
    // A fatal failure here skips the test body, but GoogleTest still calls TearDown, which then
    // undoes the steps above.
    ASSERT_NE(nullptr, m_hHost) << "no display for windows";
}

void UiTest::TearDown()
{
    ::SetEnvironmentVariableA("APPDATA", m_previousAppData.c_str());
    ProfileFreeAll();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ProfileKey(m_app).c_str());
    ::DestroyWindow(m_hHost);
}

// The path starts at the folder SetUp put into APPDATA. When the file does not exist the deletion
// just fails, which is the wanted state already.
void UiTest::ForgetHandOvers() const
{
    ::DeleteFileA((m_appData.Path() + "Tarnwell\\ORB600 Import\\HandOvers.txt").c_str());
}

std::string UiTest::SectionKey(const char* section) const
{
    return ProfileKey(m_app) + "\\" + section;
}

// RegSetKeyValueA creates the section's key when it is missing, so a test can set values before
// the tool has written any. The size counts the terminating null.
void UiTest::SetRegText(const char* section, const char* name, const char* value)
{
    ::RegSetKeyValueA(HKEY_CURRENT_USER, SectionKey(section).c_str(), name, REG_SZ, value,
                      static_cast<DWORD>(std::strlen(value) + 1));
}

void UiTest::SetRegInt(const char* section, const char* name, DWORD value)
{
    ::RegSetKeyValueA(HKEY_CURRENT_USER, SectionKey(section).c_str(), name, REG_DWORD, &value,
                      sizeof(value));
}

// The type filter makes a value of another type fail like a missing one. So does a text that does
// not fit into MAX_PATH characters with its null.
std::string UiTest::RegText(const char* section, const char* name) const
{
    char buf[MAX_PATH] = "";
    DWORD size = sizeof(buf);
    if (::RegGetValueA(HKEY_CURRENT_USER, SectionKey(section).c_str(), name, RRF_RT_REG_SZ, nullptr,
                       buf, &size) != ERROR_SUCCESS)
        return "<absent>";
    return buf;
}

// The result is wider than a DWORD so that a stored 0xFFFFFFFF comes back as 4294967295 and stays
// distinct from the -1 for failure.
long long UiTest::RegInt(const char* section, const char* name) const
{
    DWORD value = 0, size = sizeof(value);
    if (::RegGetValueA(HKEY_CURRENT_USER, SectionKey(section).c_str(), name, RRF_RT_REG_DWORD,
                       nullptr, &value, &size) != ERROR_SUCCESS)
        return -1;
    return value;
}

INT_PTR UiTest::RunImportDialog(CORB600MainDlg& dlg, const std::string& folder,
                                const std::function<void(HWND hDlg)>& body)
{
    // Set before the dialog is opened, and the rows are ticked only after the scan, because
    // ticking reaches just the rows that exist by then.
    SetRegText(kDialogSection, "LastFolder", folder.c_str());
    return RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
        body(hDlg);
    });
}

void UiTest::ExitTool()
{
    m_app.ExitInstance();
}

namespace {

// Timer and hook procedures get no context pointer from their caller, hence these variables. They
// are valid only while RunDialog runs and hold one dialog, so RunDialog must not be nested.
CORB600MainDlg* s_pDlg = nullptr;
const std::function<void(HWND)>* s_pBody = nullptr;
bool s_bBodyRan = false;

// Longer than any body takes on a loaded machine, well inside CTest's limit.
constexpr UINT kDialogLimitMs = 240 * 1000;

// Says what this thread shows, for a dialog that never showed or never ended.
BOOL CALLBACK DescribeWindow(HWND hWnd, LPARAM lParam)
{
    char cls[64] = "", text[256] = "";
    ::GetClassNameA(hWnd, cls, sizeof(cls));
    ::GetWindowTextA(hWnd, text, sizeof(text));
    *reinterpret_cast<std::string*>(lParam) += std::string(" [") + cls + " \"" + text + "\"" +
                                               (::IsWindowVisible(hWnd) ? " visible]" : " hidden]");
    return TRUE;
}

// Posted, not sent: each window acts on it when its own message loop runs again, and the
// enumeration is not held up by a handler.
BOOL CALLBACK CancelWindow(HWND hWnd, LPARAM)
{
    ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// Ends a dialog that did not show or did not end in time, and its boxes,
// rather than leaving the test to CTest's limit.
void CALLBACK Overdue(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(nullptr, nID);
    std::string windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), DescribeWindow, reinterpret_cast<LPARAM>(&windows));
    // The flag is set before the body starts, so a body that hangs is reported as a dialog that
    // did not end.
    ADD_FAILURE() << "the dialog " << (s_bBodyRan ? "did not end" : "did not show") << " within "
                  << kDialogLimitMs / 1000 << " s; this thread's windows:" << windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CancelWindow, 0);
    if (s_pDlg && s_pDlg->GetSafeHwnd())
        ::EndDialog(s_pDlg->GetSafeHwnd(), IDABORT);
}

// The body starts the first scan (FirstScan), with its boxes counted: the
// dialog's own timer would show them to nobody, and the dialog would wait on
// them for good. It goes as soon as the dialog has set it, before any timer
// of the thread can fire, however slowly the dialog comes up.
LRESULT CALLBACK KillFirstScanTimer(int code, WPARAM wParam, LPARAM lParam)
{
    // This hook type is called after the window procedure has returned, so a timer set while
    // handling WM_INITDIALOG already exists and can be killed.
    const CWPRETSTRUCT* pCall = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && pCall->message == WM_INITDIALOG && s_pDlg &&
        pCall->hwnd == s_pDlg->GetSafeHwnd())
        ::KillTimer(pCall->hwnd, CORB600MainDlg::kFirstScanTimer);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Fires again and again until the dialog is visible. The timer is killed before the body starts,
// because a body that pumps messages would otherwise be entered a second time.
void CALLBACK RunBody(HWND, UINT, UINT_PTR nID, DWORD)
{
    HWND hDlg = s_pDlg->GetSafeHwnd();
    // The dialog shows itself once its queue is first empty.
    if (!hDlg || !::IsWindowVisible(hDlg))
        return;
    ::KillTimer(nullptr, nID);
    s_bBodyRan = true;
    (*s_pBody)(hDlg);
    // The body may have ended the dialog itself. The close is posted so that this callback returns
    // before it is handled.
    if (::IsWindow(hDlg))
        ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

} // namespace

INT_PTR RunDialog(CORB600MainDlg& dlg, const std::function<void(HWND hDlg)>& body)
{
    s_pDlg = &dlg;
    s_pBody = &body;
    s_bBodyRan = false;
    CWinApp* pApp = AfxGetApp();
    pApp->m_pMainWnd = &dlg;
    // A hook on a thread of this process, with its procedure in this process, needs no module
    // handle.
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &KillFirstScanTimer, nullptr,
                                      ::GetCurrentThreadId());
    EXPECT_NE(nullptr, hHook);
    ::SetTimer(nullptr, 0, 1, &RunBody);
    UINT_PTR overdue = ::SetTimer(nullptr, 0, kDialogLimitMs, &Overdue);
    // Both timers belong to the thread, not to a window, and are dispatched by the modal loop in
    // here.
    INT_PTR result = dlg.DoModal();
    ::KillTimer(nullptr, overdue);
    if (hHook)
        ::UnhookWindowsHookEx(hHook);
    pApp->m_pMainWnd = nullptr;
    s_pDlg = nullptr;
    s_pBody = nullptr;
    EXPECT_TRUE(s_bBodyRan) << "the dialog did not run (DoModal gave " << result << ")";
    return result;
}

void FirstScan(HWND hDlg)
{
    ::SendMessageA(hDlg, WM_TIMER, CORB600MainDlg::kFirstScanTimer, 0);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms. The condition is tested first, so a result that arrives late still counts.
        // The wait of at most 20 ms lets it be tested again even when no message comes.
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}

// Posted messages keep their order, so reaching the marker means that what was posted before it
// has been taken out.
void PumpQueuedMessages()
{
    // Twice: a key translated before the first marker posts its character
    // behind it.
    const UINT kMarker = WM_APP + 0x100;
    for (int round = 0; round < 2; ++round) {
        ::PostThreadMessageA(::GetCurrentThreadId(), kMarker, 0, 0);
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // A thread message has no window, which tells the marker from a window's own message
            // of the same number.
            if (!msg.hwnd && msg.message == kMarker)
                break;
            // Keys of a dialog as its modal loop takes them.
            HWND hRoot = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            // IsDialogMessageA translates and dispatches what it accepts, so going on would handle
            // the key twice.
            if (hRoot && ::IsDialogMessageA(hRoot, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // GetMessageA has taken WM_QUIT out of the queue; it is posted again for the loop outside.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
    }
}

void Tick(HWND hList, int item, bool ticked)
{
    LVITEMA state = {};
    state.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 is the empty box and 2 the ticked one, stored from bit 12 up: 0x1000 and
    // 0x2000. The mask leaves selection and focus alone.
    state.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
    ::SendMessageA(hList, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

void TickAll(HWND hList)
{
    Tick(hList, -1, true);
}

std::vector<std::string> PressImport(HWND hDlg)
{
    // The click is sent, so the call returns only after the button's handler has finished, with
    // the boxes it showed collected on the way.
    std::vector<std::string> boxes =
        CollectMessageBoxes([&] { ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0); });
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_PROGRESS)));
    return boxes;
}

std::vector<std::string> ColumnTexts(HWND hList, int column)
{
    std::vector<std::string> texts;
    int n = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[260] = "";
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = buf;
        item.cchTextMax = sizeof(buf);
        ::SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(buf);
    }
    return texts;
}

// Each entry is the text followed by # and the item data, so text "A" with data 3 gives "A#3".
// CB_GETLBTEXT is not told the buffer size: texts must be shorter than MAX_PATH.
std::vector<std::string> ComboItems(HWND hCombo)
{
    std::vector<std::string> items;
    int n = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[MAX_PATH] = "";
        ::SendMessageA(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
        char data[32];
        std::snprintf(data, sizeof(data), "#%d",
                      static_cast<int>(::SendMessageA(hCombo, CB_GETITEMDATA, i, 0)));
        items.push_back(std::string(buf) + data);
    }
    return items;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return s;
}

RECT ChildRect(HWND hDlg, int id)
{
    // The rectangle goes from screen to client coordinates as two points, its top left and bottom
    // right corners.
    RECT rc = {};
    ::GetWindowRect(::GetDlgItem(hDlg, id), &rc);
    ::MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// A DROPFILES block with a list of names that ends in an empty one.
HDROP DropBlock(const std::vector<std::string>& paths)
{
    // Two paths "C:\a" and "C:\b" give 5 + 5 bytes with their nulls and one more null to end the
    // list, 11 in all.
    std::string list;
    for (const std::string& path : paths)
        list += path + '\0';
    list += '\0';
    // GHND clears the block, so the drop point and the fields not set below are zero.
    HGLOBAL hDrop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = FALSE;
    // Copied by length, since the nulls between the names would stop a string copy at the first
    // one.
    std::memcpy(reinterpret_cast<char*>(pDrop) + sizeof(DROPFILES), list.data(), list.size());
    ::GlobalUnlock(hDrop);
    return static_cast<HDROP>(hDrop);
}

void DropOn(HWND hDlg, const std::vector<std::string>& paths)
{
    // The receiver frees the block.
    ::SendMessageA(hDlg, WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock(paths)), 0);
}

void PressF5(HWND hFocus)
{
    PostKey(hFocus, VK_F5);
}

void PostKey(HWND hFocus, UINT vk)
{
    // The scan code goes into bits 16 to 23 above a repeat count of 1. F5 has scan code 0x3F, so
    // its key down carries 0x003F0001 and its key up 0xC03F0001, the top bits marking a key that
    // was down and is released.
    const UINT nScan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::SetFocus(hFocus);
    ::PostMessageA(hFocus, WM_KEYDOWN, vk, static_cast<LPARAM>(0x00000001 | (nScan << 16)));
    ::PostMessageA(hFocus, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001 | (nScan << 16)));
    PumpQueuedMessages();
}
