#include "DialogImportReporter.h"

CDialogImportReporter::~CDialogImportReporter()
{
    m_progress.ShowWindow(SW_HIDE);
}

void CDialogImportReporter::OnAttached()
{
    m_progress.SetPos(0);
    m_progress.SetStep(1);
    m_progress.ShowWindow(SW_SHOW);
}

void CDialogImportReporter::Start(uint32_t nRows)
{
    m_nRange = nRows;
    m_nRows = 0;
    ShowNowAndThen();
}

void CDialogImportReporter::Step()
{
    ++m_nRows;
    ShowNowAndThen();
}

void CDialogImportReporter::ShowMessage(const CString& strText)
{
    if (!m_bClosing)
        AfxMessageBox(strText);
}

void CDialogImportReporter::ShowNowAndThen()
{
    if (!m_showLimit.Allow())
        return;
    if (!m_bRangeShown || m_nShownRange != m_nRange) {
        m_progress.SetRange(0, static_cast<int>(m_nRange));
        m_nShownRange = m_nRange;
        m_bRangeShown = true;
    }
    m_progress.SetPos(static_cast<int>(m_nRows));
    m_progress.UpdateWindow(); // the run keeps the thread: nothing else paints
}
