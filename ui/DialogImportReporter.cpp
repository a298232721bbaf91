#include "DialogImportReporter.h"

CDialogImportReporter::~CDialogImportReporter()
{
    OnDialogThread([this] { m_progress.ShowWindow(SW_HIDE); });
}

void CDialogImportReporter::OnDialogThread(const std::function<void()>& fn) const
{
    if (::GetWindowThreadProcessId(m_hDlg, nullptr) == ::GetCurrentThreadId())
        fn();
    else
        ::SendMessageA(m_hDlg, UWM_ON_DIALOG_THREAD, 0, reinterpret_cast<LPARAM>(&fn));
}

LRESULT CDialogImportReporter::RunSent(LPARAM lParam)
{
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

void CDialogImportReporter::OnAttached()
{
    OnDialogThread([this] {
        m_progress.SetPos(0);
        m_progress.SetStep(1);
        m_progress.ShowWindow(SW_SHOW);
    });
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
    OnDialogThread([&] {
        if (!m_bClosing)
            AfxMessageBox(strText);
    });
}

void CDialogImportReporter::OnMeasurementDone(const CORB600Json& record,
                                              const CMeasurementOutcome& outcome)
{
    if (m_onMeasurementDone)
        OnDialogThread([&] { m_onMeasurementDone(record, outcome); });
}

void CDialogImportReporter::ShowNowAndThen()
{
    if (!m_showLimit.Allow())
        return;
    const bool bNewRange = !m_bRangeShown || m_nShownRange != m_nRange;
    m_nShownRange = m_nRange;
    m_bRangeShown = true;
    const int nRange = static_cast<int>(m_nRange);
    const int nPos = static_cast<int>(m_nRows);
    OnDialogThread([&] {
        if (bNewRange)
            m_progress.SetRange(0, nRange);
        m_progress.SetPos(nPos);
    });
}
