#include "ShellThread.h"

#include "exchange/ZrExchangeClient.h"
#include "framework/FixedText.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "res/resource.h"

#include <commctrl.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

const UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
// A host command message with this code ends a pass of the pump.
const WPARAM kEndPumpCode = 100;
// How often the browser is watched for its preselection to show in the
// folder tree.
const UINT kSettlePollMs = 10;

BOOL CALLBACK FindTree(HWND hWnd, LPARAM lParam)
{
    char name[32];
    if (::GetClassNameA(hWnd, name, sizeof(name)) && lstrcmpiA(name, WC_TREEVIEWA) == 0) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindTreeOf(HWND hDialog)
{
    HWND hTree = nullptr;
    ::EnumChildWindows(hDialog, &FindTree, reinterpret_cast<LPARAM>(&hTree));
    return hTree;
}

bool SameFolder(const char* pszA, const char* pszB)
{
    return WithTrailingBackslash(pszA).CompareNoCase(WithTrailingBackslash(pszB)) == 0;
}

// Whether the tree's selected item lies wholly inside its window.
bool CaretInView(HWND hTree)
{
    // The item goes in where the rectangle comes out.
    const LPARAM hItem = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    RECT rc = {}, rcClient = {};
    std::memcpy(&rc, &hItem, sizeof(hItem));
    if (!::SendMessageA(hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)))
        return false;
    ::GetClientRect(hTree, &rcClient);
    return rc.top >= rcClient.top && rc.bottom <= rcClient.bottom;
}

// Keeps the application's main window disabled while the browser is open,
// and gives it back however the wait ends.
class CDisabledMainWindow {
public:
    explicit CDisabledMainWindow(CWnd* pMainWnd) : m_pMainWnd(pMainWnd)
    {
        if (m_pMainWnd)
            m_pMainWnd->EnableWindow(FALSE);
    }
    ~CDisabledMainWindow()
    {
        if (!m_pMainWnd)
            return;
        m_pMainWnd->EnableWindow(TRUE);
        // The browser closed while this window was disabled, so the system
        // activated another one.
        ::SetForegroundWindow(m_pMainWnd->GetSafeHwnd());
    }
    CDisabledMainWindow(const CDisabledMainWindow&) = delete;
    CDisabledMainWindow& operator=(const CDisabledMainWindow&) = delete;

private:
    CWnd* m_pMainWnd; // not owned
};

// Tells of a browse that failed on the worker as the framework tells of any
// operation an exception ended.
void ReportBrowseFailure(const std::exception_ptr& pError)
{
    try {
        std::rethrow_exception(pError);
    } catch (const std::exception& e) {
        AfxReportException(e);
    } catch (...) {
        AfxReportException(std::runtime_error(""));
    }
}

} // namespace

void CShellThread::OnThreadStart()
{
    m_bComInitialized = SUCCEEDED(::CoInitialize(nullptr));
}

void CShellThread::OnThreadExit()
{
    if (m_bComInitialized)
        ::CoUninitialize();
    m_bComInitialized = FALSE;
}

void CShellThread::OnThreadWork()
{
    const LONG nRequest = m_lRequested.load();
    if (nRequest == m_lFinished.load())
        return; // woken without a request
    m_lBusy.exchange(1);
    m_lTaken.exchange(nRequest);

    // The request is finished whatever happens, or PickFolder would wait for
    // good; the main thread tells of a failure, the worker owns no box.
    try {
        CString strInitial = m_strPath;
        CString strTitle = AfxLoadString(m_nTitleId);
        CZrBrowseForFolder browser(m_hMainWnd, strTitle);
        browser.Info().ulFlags = kBrowseFlags;
        browser.Info().hwndOwner = m_hOwnerWnd;
        m_bResult = browser.Browse(strInitial);
        if (m_bResult) {
            const CString strPath = browser.GetPath();
            m_strPath = strPath.IsEmpty() ? strPath : WithTrailingBackslash(strPath);
        }
    } catch (...) {
        m_bResult = FALSE;
        m_pError = std::current_exception();
    }

    m_lBusy.exchange(0);
    m_lFinished.exchange(nRequest);
}

CZrBrowseForFolder::CZrBrowseForFolder(HWND hOwnerWnd, const char* pszTitle)
    : m_strTitle(pszTitle), m_bi()
{
    m_szPath[0] = '\0';
    m_bi.hwndOwner = hOwnerWnd;
    m_bi.pidlRoot = nullptr;
    m_bi.pszDisplayName = m_szPath;
    m_bi.lpszTitle = m_strTitle.GetString();
    m_bi.lpfn = &CZrBrowseForFolder::BrowseCallback;
    m_bi.lParam = reinterpret_cast<LPARAM>(this);
}

BOOL CZrBrowseForFolder::Browse(const char* pszInitialFolder)
{
    CopyFixedText(m_szPath, pszInitialFolder ? pszInitialFolder : "");
    m_strInitialFolder = pszInitialFolder;

    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&m_bi);
    if (!pidl) {
        m_hDialog = nullptr;
        return FALSE;
    }
    BOOL bResult = ::SHGetPathFromIDListA(pidl, m_szPath);
    IMalloc* pMalloc = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc))) {
        pMalloc->Free(pidl);
        pMalloc->Release();
    }
    m_hDialog = nullptr;
    return bResult;
}

int CALLBACK CZrBrowseForFolder::BrowseCallback(HWND hWnd, UINT message, LPARAM lParam,
                                                LPARAM lpData)
{
    CZrBrowseForFolder* pThis = reinterpret_cast<CZrBrowseForFolder*>(lpData);
    pThis->m_hDialog = hWnd;
    if (message == BFFM_INITIALIZED)
        pThis->OnInitialized();
    else if (message == BFFM_SELCHANGED)
        pThis->OnSelChanged(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
    return 0;
}

void CZrBrowseForFolder::OnInitialized()
{
    if (m_strInitialFolder.IsEmpty())
        return;
    const LPARAM lFolder = reinterpret_cast<LPARAM>(m_strInitialFolder.GetString());
    ::SendMessageA(m_hDialog, BFFM_SETSELECTIONA, TRUE, lFolder);
    // The tree gets its final size only once the browser shows, and may fill
    // in later still: the preselection is seen to (and scrolled into view)
    // from the browser's own loop until it shows, bounded in time.
    m_dwInitialized = ::GetTickCount();
    ::SetTimer(m_hDialog, reinterpret_cast<UINT_PTR>(this), kSettlePollMs,
               &CZrBrowseForFolder::SettleTimer);
}

void CALLBACK CZrBrowseForFolder::SettleTimer(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD)
{
    CZrBrowseForFolder* pThis = reinterpret_cast<CZrBrowseForFolder*>(nIDEvent);
    // No exception may cross the system's frames that call this; the
    // browser works without settling, so a failure only ends it.
    try {
        if (!pThis->ShowPreselection())
            return;
    } catch (...) {
        ::KillTimer(hWnd, nIDEvent);
        return;
    }
    ::KillTimer(hWnd, nIDEvent);
    // The selection, not the preselection: on a slow machine the time may be
    // up with another folder chosen meanwhile.
    ::SendMessageA(hWnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(pThis->m_szPath));
}

BOOL CZrBrowseForFolder::ShowPreselection()
{
    if (::GetTickCount() - m_dwInitialized >= kSettleLimitMs)
        return TRUE;
    HWND hTree = FindTreeOf(m_hDialog);
    if (!::IsWindowVisible(m_hDialog) || !hTree)
        return FALSE;
    // m_szPath follows the tree's selection.
    if (!SameFolder(m_szPath, m_strInitialFolder)) {
        ::SendMessageA(m_hDialog, BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(m_strInitialFolder.GetString()));
        return FALSE;
    }
    if (!CaretInView(hTree)) {
        LPARAM hItem = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
        ::SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, hItem);
        return FALSE;
    }
    return TRUE;
}

void CZrBrowseForFolder::OnSelChanged(PCIDLIST_ABSOLUTE pidl)
{
    if (!pidl || !::SHGetPathFromIDListA(pidl, m_szPath))
        m_szPath[0] = '\0';
    ::SendMessageA(m_hDialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(m_szPath));

    if (HWND hTree = FindTreeOf(m_hDialog)) {
        LPARAM hItem = ::SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
        if (hItem)
            ::SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, hItem);
    }
}

BOOL CShellThread::PickFolder(HWND hOwnerWnd, CString& strFolder)
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMainWnd = pApp ? pApp->m_pMainWnd : nullptr;
    if (!IsRunning()) {
        m_hMainWnd = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
        // Without a worker nobody would ever finish the request.
        if (!Start(INFINITE))
            return FALSE;
    }

    {
        CDisabledMainWindow disabled(pMainWnd);
        m_bResult = FALSE;
        m_strPath = strFolder;
        m_nTitleId = IDS_BROWSE_TITLE;
        m_hOwnerWnd = hOwnerWnd;
        const LONG nRequest = m_lRequested.load() + 1;
        m_lRequested.exchange(nRequest);
        Wake();

        while (m_lTaken.load() != nRequest && m_lFinished.load() != nRequest)
            ::Sleep(1);
        while (m_lFinished.load() != nRequest) {
            PumpWaitingMessages();
            // Wakes at once for a message, so dispatching is not delayed; the
            // time-out only bounds how late the end of the request is seen.
            ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
    if (m_pError) {
        std::exception_ptr pError;
        std::swap(pError, m_pError);
        ReportBrowseFailure(pError);
        return FALSE;
    }
    if (m_bResult)
        strFolder = m_strPath;
    return m_bResult;
}

void PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == UWM_HOST_COMMAND && msg.wParam == kEndPumpCode) {
            ::PeekMessageA(&msg, msg.hwnd, UWM_HOST_COMMAND, UWM_HOST_COMMAND, PM_REMOVE);
            return;
        }
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(0);
            return;
        }
        // The main window's keyboard handling, as its modal loop would do it.
        CWnd* pMainWnd = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
        HWND hMain = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
        if (hMain && (msg.hwnd == hMain || ::IsChild(hMain, msg.hwnd)) &&
            ::IsDialogMessageA(hMain, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
