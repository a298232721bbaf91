#include "ORB600MainDlg.h"

#include "BusyScope.h"
#include "DialogImportReporter.h"
#include "FolderHistory.h"
#include "ImportQuestions.h"
#include "ImportRunThread.h"
#include "ImportTally.h"
#include "StoredSize.h"
#include "framework/DropHandle.h"
#include "framework/SyncObjects.h"
#include "handover/ImportRun.h"
#include "meas/ORB600ListOrder.h"
#include "res/resource.h"
#include "settings/ZrProfile.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

namespace {

const char kSection[] = "ORB600Import";
const char kListSection[] = "MeasList";
const UINT kFirstScanDelay = 50; // ms: the dialog shows before the first scan

} // namespace

CORB600MainDlg::CORB600MainDlg(HWND hParentWnd, IFolderPicker& picker, int nHostInstance)
    : CZrResizingDialog(IDD_ORB600_DIALOG, hParentWnd),
      m_pFolder(std::make_shared<CORB600Folder>()), m_nHostInstance(nHostInstance), m_picker(picker)
{
}

void CORB600MainDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MEAS_LIST, m_listMeas);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_IMPORT, m_buttonImport);
    DDX_CBString(pDX, IDC_FOLDER, m_strFolder);
    DDX_Check(pDX, IDC_IMPORT_RAW, m_bImportRaw);
}

BOOL CORB600MainDlg::OnInitDialog()
{
    const struct {
        int nID;
        int nFlags;
    } layout[] = {
        {IDC_FOLDER_LABEL, RSZ_LEFT | RSZ_TOP},
        {IDC_FOLDER, RSZ_LEFT | RSZ_RIGHT | RSZ_TOP},
        {IDC_BROWSE, RSZ_RIGHT | RSZ_TOP},
        {IDC_MEAS_LIST, RSZ_LEFT | RSZ_RIGHT | RSZ_TOP | RSZ_BOTTOM},
        {IDC_PROGRESS, RSZ_LEFT | RSZ_BOTTOM},
        {IDCANCEL, RSZ_RIGHT | RSZ_BOTTOM},
        {IDC_IMPORT, RSZ_LEFT | RSZ_BOTTOM | RSZ_HCENTER},
        {IDC_IMPORT_RAW, RSZ_LEFT | RSZ_BOTTOM | RSZ_HCENTER},
        {IDC_EMPTY_NOTICE, RSZ_LEFT | RSZ_RIGHT | RSZ_TOP | RSZ_BOTTOM},
        {IDC_RESULT, RSZ_LEFT | RSZ_RIGHT | RSZ_BOTTOM},
        {IDC_METER_NOTICE, RSZ_LEFT | RSZ_RIGHT | RSZ_BOTTOM},
    };
    for (const auto& control : layout)
        m_arrControls.push_back(std::make_unique<CZrResizingControl>(control.nID, control.nFlags));

    CZrResizingDialog::OnInitDialog();
    m_comboFolder.Attach(GetDlgItem(IDC_FOLDER));
    m_buttonImport.m_onPressBegins = [this] {
        m_nListedAtPress = m_nListed;
        m_bPressPending = true;
    };

    m_bImportRaw = ProfileReadInt(kSection, "Raw", 1) != 0 ? 1 : 0;
    m_listMeas.InitColumns(
        ProfileReadInt(kListSection, "SortColumn", static_cast<int>(kORB600DefaultSortColumn)),
        ProfileReadInt(kListSection, "SortOrder", kORB600DefaultSortAscending ? 1 : 0) != 0);
    m_strFolder = m_history.Load(m_comboFolder);
    m_listMeas.SetHandOvers(&m_handOvers);
    RestoreWindowSize(*this, kSection);

    UpdateControls();
    UpdateData(FALSE);
    ::DragAcceptFiles(m_hWnd, TRUE);
    SetTimer(kFirstScanTimer, kFirstScanDelay);
    return TRUE;
}

BOOL CORB600MainDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
        if (!m_bPressing)
            OnRefresh();
        return TRUE;
    }
    // F6 lists the meter just plugged in, as a click on its notice does.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F6) {
        if (!m_bPressing)
            ListOfferedMeter();
        return TRUE;
    }
    // The second click of a double-click on "Import selected..." would start

    // a second run of the same measurements.
    if (pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == GetDlgItem(IDC_IMPORT))
        return TRUE;
    return CZrResizingDialog::PreTranslateMessage(pMsg);
}

bool CORB600MainDlg::ChangesTheList(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_DROPFILES:
        return true;
    case WM_TIMER:
        return wParam == kFirstScanTimer; // comes again after the run
    case WM_COMMAND:
        return LOWORD(wParam) == IDC_IMPORT || LOWORD(wParam) == IDC_FOLDER ||
               LOWORD(wParam) == IDC_BROWSE || LOWORD(wParam) == IDC_METER_NOTICE;
    }
    return false;
}

LRESULT CORB600MainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // During the run the press button reads "&Stop"; a press of Import
    // posted from elsewhere is dropped.
    if (m_pRunReporter && message == WM_COMMAND && LOWORD(wParam) == IDC_IMPORT) {
        // The second press of a hurried double press belongs to the first.
        if (HIWORD(wParam) == BN_CLICKED &&
            reinterpret_cast<HWND>(lParam) == m_buttonImport.GetSafeHwnd() &&
            ::GetTickCount() - m_dwRunStart >= ::GetDoubleClickTime())
            StopRun();
        return 0;
    }
    if (m_bPressing && ChangesTheList(message, wParam)) {
        // A drop during the press is let go, not kept for afterwards.
        if (message == WM_DROPFILES)
            CDropHandle dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_IMPORT:
            if (HIWORD(wParam) == BN_CLICKED) {
                OnImportSelected(reinterpret_cast<HWND>(lParam));
                return 0;
            }
            break;
        case IDC_FOLDER:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                OnFolderSelChange();
                return 0;
            }
            if (HIWORD(wParam) == CBN_KILLFOCUS) {
                OnFolderKillFocus();
                return 0;
            }
            break;
        case IDC_BROWSE:
            if (HIWORD(wParam) == BN_CLICKED) {
                OnBrowse();
                return 0;
            }
            break;
        case IDC_METER_NOTICE:
            if (HIWORD(wParam) == STN_CLICKED) {
                ListOfferedMeter();
                return 0;
            }
            break;
        }
        break;
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam, lParam);
        return TRUE;
    case WM_SETCURSOR:
        // Busy, and still answering: Stop and the close take the mouse.
        if (m_pRunReporter) {
            ::SetCursor(::LoadCursorA(nullptr, IDC_APPSTARTING));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // At once, not through a posted IDCANCEL: a close that comes during
        // a box of the run must stop the run before its next measurement.
        OnCancel();
        return 0;
    case UWM_ON_DIALOG_THREAD:
        return CDialogImportReporter::RunSent(lParam);
    case UWM_CHECKS_CHANGED:
        return OnChecksChanged(wParam);
    case UWM_SORT_CHANGED:
        return OnSortChanged(wParam, lParam);
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kFirstScanTimer) {
            OnTimer(wParam);
            return 0;
        }
        break;
    case WM_SIZE: {
        LRESULT result = CZrResizingDialog::WindowProc(message, wParam, lParam);
        OnResized();
        return result;
    }
    }
    return CZrResizingDialog::WindowProc(message, wParam, lParam);
}

void CORB600MainDlg::OnImportSelected(HWND hButton)
{
    // A press that moved the focus out of the folder field listed a folder
    // typed there before it clicked: it was aimed at the list that went.
    const bool bListChanged = m_bPressPending && m_nListedAtPress != m_nListed;
    m_bPressPending = false;
    if (hButton == m_buttonImport.GetSafeHwnd() && bListChanged)
        return;
    if (!UpdateData(TRUE))
        return;
    // Nothing is imported from a list the user has not seen: a folder typed
    // and not yet listed is listed first, as leaving the field would.
    if (!m_pFolder->IsFolder(m_strFolder)) {
        ShowFolder(TRUE);
        return;
    }
    Press();
}

void CORB600MainDlg::Press()
{
    // The press holds the folder object it was aimed at: a list replaced
    // under it changes nothing for it.
    const std::shared_ptr<const CORB600Folder> pFolder = m_pFolder;
    std::vector<int> arrTicked;
    m_listMeas.GetCheckedRecords(arrTicked);
    m_bCloseAfterRun = false;
    // Every press goes into the history, whatever comes of it.
    m_history.Remember(m_comboFolder, m_strFolder);
    UpdateData(FALSE);
    bool bRan = false;
    {
        CBusyScope pressing(m_bPressing);
        bRan = AskAndImport(pFolder, arrTicked);
    }
    if (bRan)
        LoadHandOvers();
    if (m_bCloseAfterRun)
        OnCancel();
    else
        OnPressEnded();
}

bool CORB600MainDlg::AskAndImport(const std::shared_ptr<const CORB600Folder>& pFolder,
                                  const std::vector<int>& arrTicked)
{
    const std::vector<int> arrRecords = ChooseRecordsToImport(m_listMeas, arrTicked);
    // A close during a question ends the press there, whatever the answer.
    // Nothing ticked still attaches and detaches, as the host may expect.
    if (m_bCloseAfterRun || (arrRecords.empty() && !arrTicked.empty()))
        return false;
    std::vector<int> arrNotListed, arrKnownGone;
    const std::vector<int> arrStill =
        ChooseRecordsStillListed(*pFolder, arrRecords, arrNotListed, arrKnownGone);
    if (m_bCloseAfterRun || (arrStill.empty() && !arrRecords.empty()))
        return false;
    if (m_bImportRaw &&
        (!ConfirmRawSignalsGone(arrKnownGone.size(), arrStill.size()) || m_bCloseAfterRun))
        return false;
    ImportRecords(pFolder, arrStill, arrKnownGone, arrNotListed.size());
    return true;
}

void CORB600MainDlg::LoadHandOvers()
{
    m_handOvers = m_handOverRecord.Load();
    m_listMeas.Invalidate();
    const CString strProblem = m_handOverRecord.TakeProblem();
    if (!strProblem.IsEmpty() && !m_bCloseAfterRun)
        AfxMessageBox(strProblem);
}

void CORB600MainDlg::ImportRecords(const std::shared_ptr<const CORB600Folder>& pFolder,
                                   const std::vector<int>& arrRecords,
                                   const std::vector<int>& arrKnownGone, size_t nNotListed)
{
    CORB600ImportRequest request;
    // An unticked "Import Raw" keeps the raw signals back, as its label says.
    request.bImportRaw = m_bImportRaw != 0;
    request.hClientWnd = m_hWnd;
    request.nHostInstance = m_nHostInstance;
    request.pHandOvers = &m_handOverRecord;

    CImportTally tally(arrRecords.size(), nNotListed);
    CString strRawLost; // the names of the raw signals that went during the run
    size_t nRawLost = 0;
    CDialogImportReporter reporter(m_hWnd, m_progress, m_bCloseAfterRun);
    reporter.m_onMeasurementDone = [&](const CORB600Json& record,
                                       const CMeasurementOutcome& outcome) {
        tally.Add(outcome);
        if (outcome.result == ORB600ImportResult::Imported)
            m_handOvers.Add(record, outcome.nHandedOver);
        if (outcome.bRawGone) {
            m_listMeas.SetRawGone(outcome.nRecord);
            if (std::find(arrKnownGone.begin(), arrKnownGone.end(), outcome.nRecord) ==
                    arrKnownGone.end() &&
                outcome.result == ORB600ImportResult::Imported) {
                strRawLost += "\n" + record.m_strFileName;
                ++nRawLost;
            }
        }
        m_listMeas.Invalidate();
    };

    CImportRunThread run(request, pFolder, arrRecords, reporter);
    m_pRunReporter = &reporter;
    if (run.Start()) {
        EnableForRun(true);
        WaitForRun(run.GetHandle());
        EnableForRun(false);
        m_pRunReporter = nullptr;
        tally.SetAttachStatus(run.TakeResult());
    } else {
        // No thread to be had: the run holds this one, as it always did.
        m_pRunReporter = nullptr;
        tally.SetAttachStatus(ImportMeasurements(request, *pFolder, arrRecords, reporter));
    }
    if (!::IsWindow(m_hWnd))
        m_bCloseAfterRun = true; // gone with its owner: nobody to tell
    ::SetDlgItemTextA(m_hWnd, IDC_RESULT, tally.Format());
    if (nRawLost && !m_bCloseAfterRun) {
        const std::string strCount = std::to_string(nRawLost);
        CString strText;
        AfxFormatString2(strText, IDS_RAW_LOST, strCount.c_str(), strRawLost.GetString() + 1);
        AfxMessageBox(strText, MB_ICONWARNING);
    }
}

void CORB600MainDlg::WaitForRun(HANDLE hRun)
{
    for (;;) {
        const DWORD dwWake =
            ::MsgWaitForMultipleObjectsEx(1, &hRun, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (dwWake != WAIT_OBJECT_0 + 1)
            return; // the run has ended (or the wait failed: nothing to wait for)
        // Destroyed with its owner, as a host that ends takes it along:
        // the run stops, and nothing more is shown.
        if (!m_bCloseAfterRun && !::IsWindow(m_hWnd)) {
            m_bCloseAfterRun = true;
            StopRun();
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The loop that asked to quit is left once the run has ended.
                m_bCloseAfterRun = true;
                StopRun();
                AfxWaitTakingSentMessages(hRun, INFINITE);
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            const bool bOurs =
                msg.hwnd && ::IsWindow(m_hWnd) && ::GetAncestor(msg.hwnd, GA_ROOT) == m_hWnd;
            if (bOurs && (PreTranslateMessage(&msg) || ::IsDialogMessageA(m_hWnd, &msg)))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

void CORB600MainDlg::EnableForRun(bool bRunning)
{
    HWND hButton = m_buttonImport.GetSafeHwnd();
    m_buttonImport.SetWindowText(AfxLoadString(bRunning ? IDS_STOP : IDS_IMPORT));
    if (bRunning) {
        // What the user did before the button read "&Stop" was aimed at Import.
        CBusyScope::DiscardQueuedInput();
        m_dwRunStart = ::GetTickCount();
        // Enabled also for a press that came with nothing ticked.
        ::EnableWindow(hButton, TRUE);
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hButton), TRUE);
    }
    for (int nID : {IDC_FOLDER, IDC_BROWSE, IDC_MEAS_LIST, IDC_IMPORT_RAW})
        ::EnableWindow(GetDlgItem(nID), !bRunning);
    if (!bRunning)
        UpdateControls();
}

void CORB600MainDlg::StopRun()
{
    if (m_pRunReporter)
        m_pRunReporter->RequestStop();
}

void CORB600MainDlg::UpdateControls()
{
    std::vector<int> arrChecked;
    m_listMeas.GetCheckedRecords(arrChecked);
    BOOL bRawFound = FALSE;
    for (int nRecord : arrChecked) {
        const CORB600Json* pRecord = m_pFolder->GetRecord(nRecord);
        if (pRecord && pRecord->m_rawState == ORB600RawState::Found)
            bRawFound = TRUE;
    }
    EnableControl(IDC_IMPORT, !arrChecked.empty());
    EnableControl(IDC_IMPORT_RAW, bRawFound);

    HWND hNotice = GetDlgItem(IDC_EMPTY_NOTICE);
    ::ShowWindow(hNotice, m_listMeas.GetItemCount() == 0 ? SW_SHOW : SW_HIDE);
    ::SetWindowPos(hNotice, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::InvalidateRect(hNotice, nullptr, TRUE);
}

void CORB600MainDlg::EnableControl(int nID, BOOL bEnable)
{
    HWND hCtrl = GetDlgItem(nID);
    if (!bEnable && hCtrl && ::GetFocus() == hCtrl) {
        HWND hList = m_listMeas.GetSafeHwnd();
        HWND hNext = ::IsWindowEnabled(hList) && ::IsWindowVisible(hList)
                         ? hList
                         : ::GetNextDlgTabItem(m_hWnd, hCtrl, FALSE);
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hNext), TRUE);
    }
    ::EnableWindow(hCtrl, bEnable);
}

LRESULT CORB600MainDlg::OnChecksChanged(WPARAM wParam)
{
    if (wParam == 1)
        UpdateControls();
    return 0;
}

LRESULT CORB600MainDlg::OnSortChanged(WPARAM wParam, LPARAM lParam)
{
    ProfileWriteInt(kListSection, "SortColumn", static_cast<int>(wParam));
    ProfileWriteInt(kListSection, "SortOrder", lParam ? 1 : 0);
    return 0;
}

void CORB600MainDlg::OnResized()
{
    if (!GetDlgItem(IDCANCEL))
        return;
    StoreWindowSize(*this, kSection);
    ::InvalidateRect(GetDlgItem(IDC_EMPTY_NOTICE), nullptr, TRUE);
}

void CORB600MainDlg::OnCancel()
{
    // Closed from a box of the press, or while its run goes on: the dialog
    // goes once the press has ended.
    if (m_bPressing) {
        m_bCloseAfterRun = true;
        StopRun();
        return;
    }
    // Closed from a box of the scan: no more boxes after it.
    CancelScan();
    if (UpdateData(TRUE))
        ProfileWriteInt(kSection, "Raw", m_bImportRaw);
    EndDialog(IDCANCEL);
}
