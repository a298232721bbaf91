// The framework's program frame: the exit steps run however the start ends,
// and an exception from a message handler or a dialog's start stops at its
// procedure.

#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "tests/support/BoxCloser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class CThrowingApp : public CWinApp {
public:
    CThrowingApp() : CWinApp("frame test") {}
    BOOL InitInstance() override { throw std::runtime_error("the start failed"); }
    int ExitInstance() override
    {
        m_bExited = true;
        return 0;
    }
    bool m_bExited = false;
};

const UINT kThrow = WM_APP + 1, kAsk = WM_APP + 2;

class CThrowingWnd : public CWnd {
public:
    BOOL Create()
    {
        return CreateEx(0, AfxDefaultWndClass(), "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kThrow)
            throw std::runtime_error("the handler failed");
        if (message == kAsk)
            return 42;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const UINT kDialogTemplate = 100; // WinMainTest.rc

class CThrowingDialog : public CDialog {
public:
    CThrowingDialog() : CDialog(kDialogTemplate) {}

protected:
    BOOL OnInitDialog() override { throw std::runtime_error("the dialog could not start"); }
};

class CDialogApp : public CWinApp {
public:
    CDialogApp() : CWinApp("frame test") {}
    BOOL InitInstance() override
    {
        CThrowingDialog dlg;
        dlg.DoModal();
        return FALSE;
    }
    int ExitInstance() override
    {
        m_bExited = true;
        return 0;
    }
    bool m_bExited = false;
};

} // namespace

TEST(AfxWinMain, AnExceptionFromTheStartIsShownAndTheExitStepsRun)
{
    CThrowingApp app;
    int code = 0;
    std::vector<std::string> boxes =
        CollectMessageBoxes([&] { code = AfxWinMain(::GetModuleHandleA(nullptr)); });
    EXPECT_EQ(-1, code);
    EXPECT_TRUE(app.m_bExited);
    ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
    EXPECT_NE(std::string::npos, boxes[0].find("the start failed")) << boxes[0];
}

// The exception must not reach the system's frames that called the procedure:
// an i686 build unwinds by its own tables, which those frames lack, and
// would end the program there.
TEST(WindowProcedure, AnExceptionFromAHandlerIsShownAndTheWindowGoesOn)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.Create());
    std::vector<std::string> boxes = CollectMessageBoxes([&] {
        ASSERT_TRUE(::PostMessageA(wnd.m_hWnd, kThrow, 0, 0));
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    });
    ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
    EXPECT_NE(std::string::npos, boxes[0].find("the handler failed")) << boxes[0];
    EXPECT_EQ(42, ::SendMessageA(wnd.m_hWnd, kAsk, 0, 0));
    ::DestroyWindow(wnd.m_hWnd);
}

// What a user sees: one box, then the exit steps. On x86_64 an exception let
// out of the dialog's procedure still reaches AfxWinMain's catch through the
// system's dialog loop; an i686 build cannot unwind those frames and ends at
// once, without a box.
TEST(DialogProcedure, AnExceptionFromTheDialogsStartIsShownAndTheExitStepsRun)
{
    CDialogApp app;
    std::vector<std::string> boxes =
        CollectMessageBoxes([&] { AfxWinMain(::GetModuleHandleA(nullptr)); });
    EXPECT_TRUE(app.m_bExited);
    ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
    EXPECT_NE(std::string::npos, boxes[0].find("the dialog could not start")) << boxes[0];
}
