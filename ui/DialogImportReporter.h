// CDialogImportReporter: the import run on screen, the run going on a thread
// of its own. Whatever touches the dialog is done on the dialog's thread,
// through a message sent to it (UWM_ON_DIALOG_THREAD), the run waiting for
// it as it waits for a box. The progress bar counts the rows of the
// measurement being converted, at most ten times a second (CRateLimit);
// messages are boxes over the dialog. A stop ends the run after the
// measurement being handed over; once the dialog is closing it shows no
// more boxes.
#pragma once

#include "RateLimit.h"
#include "framework/AfxWin.h"
#include "handover/ImportRun.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Sent by the run's thread: lParam points to a std::function<void()> that
// the window runs on its own thread.
constexpr UINT UWM_ON_DIALOG_THREAD = WM_USER + 13;

class CDialogImportReporter : public IImportReporter {
public:
    // hDlg: the window whose thread runs what touches the dialog; bClosing:
    // the dialog's, read on that thread only.
    CDialogImportReporter(HWND hDlg, CProgressCtrl& progress, const bool& bClosing)
        : m_hDlg(hDlg), m_progress(progress), m_bClosing(bClosing)
    {
    }
    // Hidden again whichever way the run ends.
    ~CDialogImportReporter() override;
    CDialogImportReporter(const CDialogImportReporter&) = delete;
    CDialogImportReporter& operator=(const CDialogImportReporter&) = delete;

    // What fn does, done on the dialog's thread (at once on that thread);
    // nothing once the dialog has gone.
    void OnDialogThread(const std::function<void()>& fn) const;
    // Handles UWM_ON_DIALOG_THREAD.
    static LRESULT RunSent(LPARAM lParam);

    void OnAttached() override;
    void Start(uint32_t nRows) override;
    void Step() override;
    void ShowMessage(const CString& strText) override;
    bool IsStopRequested() override { return m_bStop; }
    void OnMeasurementDone(const CORB600Json& record, const CMeasurementOutcome& outcome) override;

    // From any thread: the run ends before its next measurement.
    void RequestStop() { m_bStop = true; }
    // Hears of each measurement on the dialog's thread.
    std::function<void(const CORB600Json&, const CMeasurementOutcome&)> m_onMeasurementDone;

private:
    void ShowNowAndThen();

    const HWND m_hDlg;
    CProgressCtrl& m_progress; // not owned
    const bool& m_bClosing;
    std::atomic<bool> m_bStop{false};
    // The run's thread counts; the bar shows the count now and then.
    uint32_t m_nRange = 0; // rows of the current measurement
    uint32_t m_nRows = 0;  // of them converted
    uint32_t m_nShownRange = 0;
    bool m_bRangeShown = false; // the bar may still hold the range of a scan
    CRateLimit m_showLimit{100};
};
