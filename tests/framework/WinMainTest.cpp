// The framework's program frame: the exit steps run however the start ends.

#include "framework/WinApp.h"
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
