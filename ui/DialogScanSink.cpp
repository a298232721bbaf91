#include "DialogScanSink.h"

namespace {

const int kScanProgressRange = 25;

} // namespace

CDialogScanSink::CDialogScanSink(CProgressCtrl& progress, unsigned& nCurrentScan)
    : m_progress(progress), m_nCurrentScan(nCurrentScan), m_nScan(++nCurrentScan)
{
    m_progress.ShowWindow(SW_SHOW);
    m_progress.SetPos(0);
    m_progress.SetStep(1);
    m_progress.SetRange(0, kScanProgressRange);
}

CDialogScanSink::~CDialogScanSink()
{
    m_progress.ShowWindow(SW_HIDE);
}

// The bar moves while the scan works, up to 25 steps a second.
void CDialogScanSink::OnStep()
{
    if (!m_stepLimit.Allow())
        return;
    m_progress.StepIt();
    // The scan holds the thread: draw the step now.
    m_progress.UpdateWindow();
}

void CDialogScanSink::OnEntry(const CORB600ScanEntry& entry)
{
    if (const char* pszMessage = ScanOutcomeMessage(entry.outcome))
        AfxMessageBox(pszMessage);
}
