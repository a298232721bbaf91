// The folder picker in this process: the real browse dialog on the worker
// thread, worked through its window by a timer on the main thread.

#include "app/ShellThread.h"
#include "ToolProcess.h"
#include "app/ORB600App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Controls of the browse dialog.
const int kTitleId = 0x3742;
const int kStatusId = 0x3743;
const UINT kTitleString = 220;
const DWORD kPatienceMs = 60000;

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

// What the user does in the browse dialog, and what the test saw there.
struct BrowseScript {
    // Status line to wait for before anything is done (the preselection).
    const char* pszWaitStatus = nullptr;
    const char* pszSelect = nullptr; // folder to select before pressing
    int nButton = IDOK;
    bool bPostQuit = false; // a quit request arrives while the browser is open

    HWND hOwner = nullptr;
    HWND hMainWnd = nullptr;
    DWORD dwStart = 0;
    int nState = 0; // 0 waiting for the dialog, 1 for the status, 2 for the selection, 3 done
    int nTicks = 0;
    bool bMainDisabled = false;
    bool bStatusSeen = false;
    DWORD dwThreadId = 0;
    std::string strStatus;
    std::string strTitle;
};

BrowseScript* g_pScript = nullptr;

// Runs on the main thread, dispatched by the picker's own message pump.
void CALLBACK OnBrowseTick(HWND, UINT, UINT_PTR nId, DWORD)
{
    BrowseScript& s = *g_pScript;
    const bool bLate = ::GetTickCount() - s.dwStart > kPatienceMs;
    HWND hBrowse = FindOwnedDialog(s.hOwner);
    if (!hBrowse) {
        if (bLate) {
            ::KillTimer(nullptr, nId);
            s.nState = 3;
        }
        return;
    }
    if (s.nState == 0) {
        s.bMainDisabled = !::IsWindowEnabled(s.hMainWnd);
        s.dwThreadId = ::GetWindowThreadProcessId(hBrowse, nullptr);
        s.nState = 1;
        s.strTitle = WindowText(::GetDlgItem(hBrowse, kTitleId));
    }
    s.strStatus = WindowText(::GetDlgItem(hBrowse, kStatusId));
    if (s.nState == 1) {
        if (s.pszWaitStatus && !SameFolder(s.strStatus, s.pszWaitStatus) && !bLate)
            return;
        s.bStatusSeen = !s.pszWaitStatus || SameFolder(s.strStatus, s.pszWaitStatus);
        s.nState = 2;
    }
    // The selection is made again now and then: a selection still queued by the
    // browser's start may override the first one.
    if (s.pszSelect && !SameFolder(s.strStatus, s.pszSelect) && !bLate) {
        if (s.nTicks++ % 20 == 0)
            ::SendMessageA(hBrowse, BFFM_SETSELECTIONA, TRUE,
                           reinterpret_cast<LPARAM>(s.pszSelect));
        return;
    }
    ::KillTimer(nullptr, nId);
    s.nState = 3;
    if (s.bPostQuit)
        ::PostQuitMessage(0);
    ::SendMessageA(hBrowse, WM_COMMAND, s.nButton, 0);
}

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.InitHandles(::GetModuleHandleA(nullptr));
        // A language library, as the tool loads one; this program has no strings.
        m_hLanguage = AfxLoadResourceLibrary("QAXORB600_GER");
        ASSERT_NE(nullptr, m_hLanguage);
        m_hResource = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hLanguage);
        ::ShowWindow(m_main.Handle(), SW_SHOWNA);
        ::ShowWindow(m_owner.Handle(), SW_SHOWNA);
        ASSERT_TRUE(m_mainWnd.SubclassWindow(m_main.Handle()));
        m_app.m_pMainWnd = &m_mainWnd;
    }
    void TearDown() override
    {
        m_app.m_shellThread.Stop();
        m_app.m_pMainWnd = nullptr;
        if (m_hLanguage) {
            AfxSetResourceHandle(m_hResource);
            ::FreeLibrary(m_hLanguage);
        }
    }

    BOOL Browse(BrowseScript& s, CString& rFolder)
    {
        s.hOwner = m_owner.Handle();
        s.hMainWnd = m_main.Handle();
        s.dwStart = ::GetTickCount();
        g_pScript = &s;
        UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, &OnBrowseTick);
        BOOL bResult = BrowseForFolder(m_owner.Handle(), rFolder);
        if (s.nState != 3)
            ::KillTimer(nullptr, nTimer);
        g_pScript = nullptr;
        return bResult;
    }

    CORB600App m_app;
    HMODULE m_hLanguage = nullptr;
    HINSTANCE m_hResource = nullptr;
    // Apart, so that what the picker does to the main window is not mistaken
    // for what the modal browser does to its owner.
    HostWindow m_main;
    HostWindow m_owner;
    CWnd m_mainWnd;
};

TEST_F(Picker, OkReturnsTheChosenFolderOnOneWorker)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string folder = WithoutBackslash(scratch.Path());
    struct Case {
        const char* name;
        const char* initial;
        std::string select;
        std::string expected;
    } cases[] = {
        {"folder without a preselection", "", folder, folder + "\\"},
        {"drive root, after a preselection", folder.c_str(), "C:\\", "C:\\"},
    };
    CString title = AfxLoadString(kTitleString);
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_FALSE(m_app.m_shellThread.IsRunning());
    DWORD dwWorker = 0;
    HANDLE hWorker = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseScript s;
        s.pszWaitStatus = c.initial[0] ? c.initial : nullptr;
        s.pszSelect = c.select.c_str();
        CString result = c.initial;
        EXPECT_TRUE(Browse(s, result));
        EXPECT_EQ(3, s.nState);
        EXPECT_TRUE(s.bMainDisabled);
        EXPECT_EQ(title.str(), s.strTitle);
        EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));
        EXPECT_EQ(0, ::lstrcmpiA(c.expected.c_str(), result)) << result.GetString();

        ASSERT_NE(0u, s.dwThreadId);
        EXPECT_NE(::GetCurrentThreadId(), s.dwThreadId);
        if (!hWorker) {
            dwWorker = s.dwThreadId;
            hWorker = ::OpenThread(SYNCHRONIZE, FALSE, dwWorker);
        }
        EXPECT_EQ(dwWorker, s.dwThreadId);
    }
    ASSERT_NE(nullptr, hWorker);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(hWorker, 0));
    m_app.m_shellThread.Stop();
    EXPECT_FALSE(m_app.m_shellThread.IsRunning());
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(hWorker, 0));
    ::CloseHandle(hWorker);
}

TEST_F(Picker, CancelKeepsTheFolderAfterShowingThePreselection)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string folder = WithoutBackslash(scratch.Path());
    struct Case {
        const char* name;
        const char* select;
        bool postQuit;
    } cases[] = {
        {"nothing chosen", nullptr, false},
        {"another folder chosen, quit requested", "C:\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseScript s;
        s.pszWaitStatus = folder.c_str();
        s.pszSelect = c.select;
        s.nButton = IDCANCEL;
        s.bPostQuit = c.postQuit;
        CString result = folder.c_str();
        EXPECT_FALSE(Browse(s, result));
        EXPECT_TRUE(s.bStatusSeen) << s.strStatus;
        EXPECT_EQ(folder, result.GetString());
        EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));

        MSG msg;
        EXPECT_EQ(c.postQuit, ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0);
    }
}

// Messages the recorder window received: message and wParam.
std::vector<std::pair<UINT, WPARAM>> g_received;

LRESULT CALLBACK RecorderProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        g_received.emplace_back(message, wParam);
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST(PumpWaitingMessages, DropsTheFrontRequest100AndKeepsAQuit)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &RecorderProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "ORBTestRecorder";
    ::RegisterClassA(&wc);
    HWND hWnd = ::CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hWnd);
    // Whatever creating the window queued is there at once.
    MSG queued;
    while (::PeekMessageA(&queued, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&queued);
    g_received.clear();

    const UINT kRequest = WM_USER + 1;
    using Received = std::vector<std::pair<UINT, WPARAM>>;
    ::PostMessageA(hWnd, WM_USER + 2, 100, 0);
    ::PostMessageA(hWnd, kRequest, 7, 0);
    ::PostMessageA(hWnd, kRequest, 100, 0);
    ::PostMessageA(hWnd, kRequest, 8, 0);
    PumpWaitingMessages();
    EXPECT_EQ((Received{{WM_USER + 2, 100}, {kRequest, 7}}), g_received);
    PumpWaitingMessages();
    EXPECT_EQ((Received{{WM_USER + 2, 100}, {kRequest, 7}, {kRequest, 8}}), g_received);

    g_received.clear();
    ::PostMessageA(hWnd, kRequest, 9, 0);
    ::PostQuitMessage(3);
    PumpWaitingMessages();
    EXPECT_EQ((Received{{kRequest, 9}}), g_received);
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    ::DestroyWindow(hWnd);
}

} // namespace
