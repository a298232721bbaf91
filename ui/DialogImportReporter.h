// CDialogImportReporter: the import run on screen. The progress bar counts
// the rows of the measurement being converted, messages are boxes over the
// dialog. The reporter counts, and the bar shows the count at most ten times
// a second (CRateLimit). Once the dialog is closing the run stops after the
// measurement being handed over, and shows no more boxes.
#pragma once

#include "RateLimit.h"
#include "framework/AfxWin.h"
#include "handover/ImportRun.h"

#include <cstdint>
#include <functional>

class CDialogImportReporter : public IImportReporter {
public:
    // bClosing: the dialog's, set when it is closed during the run.
    CDialogImportReporter(CProgressCtrl& progress, const bool& bClosing)
        : m_progress(progress), m_bClosing(bClosing)
    {
    }
    // Hidden again whichever way the run ends.
    ~CDialogImportReporter() override;
    CDialogImportReporter(const CDialogImportReporter&) = delete;
    CDialogImportReporter& operator=(const CDialogImportReporter&) = delete;

    void OnAttached() override;
    void Start(uint32_t nRows) override;
    void Step() override;
    void ShowMessage(const CString& strText) override;
    bool IsStopRequested() override { return m_bClosing; }
    void OnMeasurementDone(const CORB600Json& record, ORB600ImportResult result,
                           int64_t nHandedOver) override
    {
        if (result == ORB600ImportResult::Imported && m_onHandedOver)
            m_onHandedOver(record, nHandedOver);
    }

    // Hears of each measurement the host acknowledged.
    std::function<void(const CORB600Json&, int64_t)> m_onHandedOver;

private:
    void ShowNowAndThen();

    CProgressCtrl& m_progress; // not owned
    const bool& m_bClosing;
    uint32_t m_nRange = 0; // rows of the current measurement
    uint32_t m_nRows = 0;  // of them converted
    uint32_t m_nShownRange = 0;
    bool m_bRangeShown = false; // the bar may still hold the range of a scan
    CRateLimit m_showLimit{100};
};
