// The import run's progress bar: the first measurement of a run sets its
// range, whatever the folder scan left on the bar.

#include "ui/DialogImportReporter.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>

TEST(ImportReporter, FirstMeasurementSetsTheRangeTheScanLeft)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_PROGRESS_CLASS};
    ASSERT_TRUE(::InitCommonControlsEx(&icc));
    // The scan's last range and position, and first row counts below, at
    // and above its range.
    const int kScanRange = 25;
    for (uint32_t nRows : {0u, 1u, 25u, 40u}) {
        SCOPED_TRACE(nRows);
        HWND hBar = ::CreateWindowA(PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, hBar);
        ::SendMessageA(hBar, PBM_SETRANGE32, 0, kScanRange);
        ::SendMessageA(hBar, PBM_SETPOS, 10, 0);
        CProgressCtrl progress;
        progress.Attach(hBar);
        {
            const bool bClosing = false;
            CDialogImportReporter reporter(hBar, progress, bClosing);
            reporter.OnAttached();
            reporter.Start(nRows);
            PBRANGE range = {-1, -1};
            ::SendMessageA(hBar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
            EXPECT_EQ(0, range.iLow);
            EXPECT_EQ(static_cast<int>(nRows), range.iHigh);
            EXPECT_EQ(0, progress.GetPos());
        }
        ::DestroyWindow(hBar);
    }
}
