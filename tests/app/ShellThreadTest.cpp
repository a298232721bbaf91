// The folder picker in this process: the real browse dialog on the worker
// thread, worked through its window by a timer on the main thread.

#include "app/ShellThread.h"
#include "app/ORB600App.h"
#include "framework/Handle.h"
#include "res/resource.h"
#include "tests/support/BoxCloser.h"
#include "tests/support/FailingNew.h"
#include "tests/support/FolderBrowser.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

const UINT kTitleString = IDS_BROWSE_TITLE;

class Picker : public ::testing::Test {
protected:
    // Sets up what a pick needs: the application object, resources with the dialog's title, two
    // visible windows, and a main window known to the application. If an assertion stops this
    // early, TearDown still runs, which is why it tests m_hLanguage.
    void SetUp() override
    {
        m_app.InitHandles(::GetModuleHandleA(nullptr));
        // A language library, as the tool loads one; this program has no strings.
        m_hLanguage = AfxLoadResourceLibrary("QAXORB600_GER");
        ASSERT_NE(nullptr, m_hLanguage);
        // Saved before it is replaced, so that TearDown can put it back.
        m_hResource = AfxGetResourceHandle();
        AfxSetResourceHandle(m_hLanguage);
        ::ShowWindow(m_main.Handle(), SW_SHOWNA);
        ::ShowWindow(m_owner.Handle(), SW_SHOWNA);
        ASSERT_TRUE(m_mainWnd.SubclassWindow(m_main.Handle()));
        m_app.m_pMainWnd = &m_mainWnd;
    }
    void TearDown() override
    {
        // The worker is stopped first, while the main window and the language library it may use
        // are still there.
        m_app.m_shellThread.Stop();
        m_app.m_pMainWnd = nullptr;
        if (m_hLanguage) {
            // The old handle is restored before the library is freed, so the resource handle does
            // not name an unloaded module.
            AfxSetResourceHandle(m_hResource);
            ::FreeLibrary(m_hLanguage);
        }
    }

    // Runs one pick under the script's control. The script carries the instructions in and the
    // observations out, while rFolder is both the preselection and the result.
    BOOL Browse(BrowserScript& s, CString& rFolder)
    {
        s.hMainWnd = m_main.Handle();
        BOOL bResult = FALSE;
        DriveFolderBrowser(m_owner.Handle(), s, [&] {
            bResult = m_app.m_shellThread.PickFolder(m_owner.Handle(), rFolder);
        });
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

// Both picks run in one test so that their thread ids can be compared: the first pick's worker has
// to serve the second too, and end only at Stop.
TEST_F(Picker, OkReturnsTheChosenFolderOnOneWorker)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string folder = WithoutBackslash(scratch.Path());
    struct Case {
        const char* name;
        const char* initial;
        std::string select;
        // An ordinary folder comes back with a backslash added, while "C:\" already ends in one
        // and stays as it is.
        std::string expected;
    } cases[] = {
        {"folder without a preselection", "", folder, folder + "\\"},
        {"drive root, after a preselection", folder.c_str(), "C:\\", "C:\\"},
    };
    CString title = AfxLoadString(kTitleString);
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_FALSE(m_app.m_shellThread.IsRunning());
    DWORD dwWorker = 0;
    // An open handle keeps the thread object alive after the thread ends, so its id is not reused
    // and its end can still be observed.
    CHandle worker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserScript s;
        s.strWaitStatus = c.initial;
        s.strSelect = c.select;
        CString result = c.initial;
        EXPECT_TRUE(Browse(s, result));
        EXPECT_TRUE(s.bPressed && !s.bGaveUp);
        EXPECT_TRUE(s.bMainDisabled);
        EXPECT_EQ(title.str(), s.strTitle);
        EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));
        // Back in front, not the browser's owner the system chose.
        EXPECT_EQ("", NotInFront(m_main.Handle()));
        // Letter case is ignored, as Windows ignores it in paths.
        EXPECT_EQ(0, ::lstrcmpiA(c.expected.c_str(), result)) << result.GetString();

        ASSERT_NE(0u, s.dwThreadId);
        EXPECT_NE(::GetCurrentThreadId(), s.dwThreadId);
        if (!worker) {
            dwWorker = s.dwThreadId;
            worker.Attach(::OpenThread(SYNCHRONIZE, FALSE, dwWorker));
        }
        EXPECT_EQ(dwWorker, s.dwThreadId);
    }
    ASSERT_TRUE(worker);
    // A wait of 0 only asks for the state: a timeout here means that the worker is still running
    // between picks.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(worker.Get(), 0));
    m_app.m_shellThread.Stop();
    EXPECT_FALSE(m_app.m_shellThread.IsRunning());
    // The same zero wait now has to succeed at once, so Stop may return only when the thread has
    // ended.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(worker.Get(), 0));
}

// A cancelled pick returns FALSE and leaves the caller's string as it was, even when another
// folder was selected before Cancel.
TEST_F(Picker, CancelKeepsTheFolderAfterShowingThePreselection)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string folder = WithoutBackslash(scratch.Path());
    struct Case {
        const char* name;
        const char* select;
        bool postQuit;
    } cases[] = {
        {"nothing chosen", "", false},
        {"another folder chosen, quit requested", "C:\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserScript s;
        s.strWaitStatus = folder;
        s.strSelect = c.select;
        s.nButton = IDCANCEL;
        s.bPostQuit = c.postQuit;
        CString result = folder.c_str();
        EXPECT_FALSE(Browse(s, result));
        EXPECT_TRUE(s.bStatusSeen) << s.strStatus;
        EXPECT_EQ(folder, result.GetString());
        EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));
        EXPECT_EQ("", NotInFront(m_main.Handle()));

        // A quit requested while the browser was open must still be waiting in this thread's
        // queue. Taking it out here also keeps it from reaching later cases.
        MSG msg;
        EXPECT_EQ(c.postQuit, ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0);
    }
}

namespace {

// On the worker: at the browser's first timer tick, another folder is
// chosen, then the worker is held past the time the browser keeps selecting
// its preselection, as a loaded machine holds it. That tick then comes late.
struct LateTick {
    std::string strOther;
    bool bDone = false;
};
LateTick* s_pLateTick = nullptr;

LRESULT CALLBACK HoldAtFirstTimer(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    char cls[16] = "";
    if (code == HC_ACTION && s_pLateTick && !s_pLateTick->bDone && pMsg->message == WM_TIMER &&
        pMsg->lParam && ::GetClassNameA(pMsg->hwnd, cls, sizeof(cls)) &&
        std::string(cls) == "#32770") {
        s_pLateTick->bDone = true;
        ::SendMessageA(pMsg->hwnd, BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(s_pLateTick->strOther.c_str()));
        ::Sleep(CZrBrowseForFolder::kSettleLimitMs + 200);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// The browser's status line names the folder selected also when its last
// attempt at the preselection comes late: it named the preselection, and a
// user (or a driver) that reads it saw the other choice undone.
TEST_F(Picker, StatusNamesTheSelectionAfterALateSettle)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string initial = scratch.Path() + "Initial", other = scratch.Path() + "Other";
    ASSERT_TRUE(::CreateDirectoryA(initial.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    // A first browse starts the worker, whose thread the hook watches.
    BrowserScript first;
    CString result;
    Browse(first, result);
    ASSERT_NE(0u, first.dwThreadId);

    LateTick late{other};
    s_pLateTick = &late;
    HHOOK hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &HoldAtFirstTimer, nullptr, first.dwThreadId);
    ASSERT_NE(nullptr, hHook);
    BrowserScript s;
    s.strSelect = other;
    result = initial.c_str();
    const BOOL bChosen = Browse(s, result);
    ::UnhookWindowsHookEx(hHook);
    s_pLateTick = nullptr;
    EXPECT_TRUE(late.bDone);
    EXPECT_TRUE(bChosen);
    EXPECT_FALSE(s.bGaveUp) << "the status line said " << s.strStatus;
    EXPECT_TRUE(SameFolder(other, result.str())) << result.GetString();
}

TEST_F(Picker, MainWindowComesBackWhenTheRequestCannotBeMade)
{
    const CString folder(std::string(4000, 'x'));
    CString result = folder;
    ::SetForegroundWindow(m_owner.Handle());
    std::vector<std::string> boxes = CollectMessageBoxes([&] {
        // Copying the folder for the worker is the first large allocation.
        FailingAllocations failing(1000, 0);
        EXPECT_THROW(m_app.m_shellThread.PickFolder(m_owner.Handle(), result), std::bad_alloc);
    });
    EXPECT_TRUE(boxes.empty()); // the caller's to report
    EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));
    EXPECT_EQ("", NotInFront(m_main.Handle()));
    EXPECT_EQ(folder.str(), result.str());
}

TEST_F(Picker, FailedBrowseIsToldOnceAndPicksNothing)
{
    ScratchFolder scratch(kBrowsedScratchParent);
    const std::string folder = WithoutBackslash(scratch.Path());
    CString result = folder.c_str();
    BOOL bPicked = TRUE;
    std::vector<std::string> boxes = CollectMessageBoxes([&] {
        // The worker's first allocation fails, the main thread's do not.
        FailingAllocations failing(1, ::GetCurrentThreadId());
        bPicked = m_app.m_shellThread.PickFolder(m_owner.Handle(), result);
    });
    EXPECT_FALSE(bPicked);
    EXPECT_EQ(folder, result.GetString());
    EXPECT_EQ(std::vector<std::string>{"Test host|QAX4 ORB600|Out of memory."}, boxes);
    EXPECT_TRUE(::IsWindowEnabled(m_main.Handle()));

    // The same worker serves the next request, and the failure is not told again.
    BrowserScript s;
    s.strWaitStatus = folder;
    s.nButton = IDCANCEL;
    boxes = CollectMessageBoxes([&] { bPicked = Browse(s, result); });
    EXPECT_FALSE(bPicked);
    EXPECT_TRUE(s.bPressed && !s.bGaveUp);
    EXPECT_TRUE(boxes.empty());
}

// Messages the recorder window received: message and wParam.
std::vector<std::pair<UINT, WPARAM>> g_received;

LRESULT CALLBACK RecorderProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages below WM_USER are the system's own, such as those sent on creation and destruction;
    // leaving them out makes the exact comparisons possible.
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
    // Emptying the queue first means that the calls below meet only the messages this test posts.
    while (::PeekMessageA(&queued, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&queued);
    g_received.clear();

    // Four messages are posted: another message with 100, then requests 7, 100 and 8. The first
    // call delivers the other message and 7, and 8 arrives only with the second call. Request 100
    // never reaches the window, whereas 100 in the other message does, so both the message and its
    // wParam count.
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
    // Exactly one quit has to remain: the first look removes it and the second finds none, so it
    // was neither swallowed nor doubled.
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    ::DestroyWindow(hWnd);
}

} // namespace
