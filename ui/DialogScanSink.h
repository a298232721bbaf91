// CDialogScanSink: a folder scan on screen. The progress bar shows while the
// sink lives and moves with the scan's steps (CRateLimit), the scan's
// messages are boxes over the dialog. A box runs a message loop: what it
// dispatches may start another scan or close the dialog, which ends this one.
#pragma once

#include "RateLimit.h"
#include "framework/AfxWin.h"
#include "meas/FolderScan.h"

class CDialogScanSink : public CORB600ScanSink {
public:
    // nCurrentScan: the dialog's count of scans begun, counted on here for
    // this one; another scan or the close counts it on again.
    CDialogScanSink(CProgressCtrl& progress, unsigned& nCurrentScan);
    // Hidden again whichever way the scan ended.
    ~CDialogScanSink() override;
    CDialogScanSink(const CDialogScanSink&) = delete;
    CDialogScanSink& operator=(const CDialogScanSink&) = delete;

    void OnStep() override;
    void OnEntry(const CORB600ScanEntry& entry) override;
    bool IsCancelled() override { return m_nCurrentScan != m_nScan; }

private:
    CProgressCtrl& m_progress;      // not owned
    const unsigned& m_nCurrentScan; // the dialog's
    const unsigned m_nScan;
    CRateLimit m_stepLimit{40};
};
