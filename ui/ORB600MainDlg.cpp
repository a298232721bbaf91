/*
 * Runs the import dialog: it keeps a chosen folder, has the list scan it, and hands the ticked
 * records to the import run. Window messages enter through WindowProc, which passes them to a
 * handler; the handlers for a new folder set m_strFolder and end in ShowFolder, which scans and
 * then refreshes the controls. UpdateData moves values between the controls and the members, so
 * handlers read with TRUE before they write with FALSE. While an import runs, m_bImporting holds
 * back whatever would alter the list. Folder history, size and the raw choice are kept in the
 * profile.
 */
#include "ORB600MainDlg.h"

#include "DialogImportReporter.h"
#include "DroppedFolder.h"
#include "handover/ImportRun.h"
#include "res/resource.h"
#include "settings/ZrProfile.h"

#include <shellapi.h>

#include <algorithm>

namespace {

const char kSection[] = "ORB600Import";
const int kHistorySize = 10;
const UINT kFirstScanDelay = 50; // ms: the dialog shows before the first scan
const DWORD_PTR kCurrentFolderData = 1;

CString UsedFolderName(int i)
{
    CString name;
    name.Format("UsedFolder%d", i);
    return name;
}

} // namespace

CORB600MainDlg::CORB600MainDlg(HWND hParentWnd, IFolderPicker& picker, int nHostInstance)
    : CZrResizingDialog(IDD_ORB600_DIALOG, hParentWnd), m_picker(picker),
      m_nHostInstance(nHostInstance)
{
}

void CORB600MainDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MEAS_LIST, m_listMeas);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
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
    };
    // Registered before the base OnInitDialog, because that call records the template place of
    // each control it finds in m_arrControls. One added later would have no recorded place to be
    // laid out from.
    for (const auto& control : layout)
        m_arrControls.push_back(std::make_unique<CZrResizingControl>(control.nID, control.nFlags));

    CZrResizingDialog::OnInitDialog();
    m_comboFolder.Attach(GetDlgItem(IDC_FOLDER));

    // A stored value other than 0 counts as ticked, and so does a missing one.
    m_bImportRaw = ProfileReadInt(kSection, "Raw", 1) != 0 ? 1 : 0;
    m_listMeas.InitColumns();
    LoadFolderHistory();
    // Comes after the base OnInitDialog, which takes the window's size at that moment as the
    // template size and the minimum.
    RestoreStoredSize();

    // Nothing is scanned yet, so this starts with the import controls disabled and the notice
    // visible.
    UpdateControls();
    UpdateData(FALSE);
    ::DragAcceptFiles(m_hWnd, TRUE);
    SetTimer(kFirstScanTimer, kFirstScanDelay);
    return TRUE;
}

void CORB600MainDlg::LoadFolderHistory()
{
    m_strFolder = ProfileReadString(kSection, "LastFolder");

    // The vector has kHistorySize entries from here on, even if the loop stops early. The first
    // empty entry ends the history.
    m_arrUsedFolders.assign(kHistorySize, CString());
    for (int i = 0; i < kHistorySize; ++i) {
        m_arrUsedFolders[i] = ProfileReadString(kSection, UsedFolderName(i));
        if (m_arrUsedFolders[i].IsEmpty())
            break;
        m_comboFolder.AddString(m_arrUsedFolders[i]);
    }
    // A last folder missing from the history still gets an entry at the top. Its item data is 0,
    // so UpdateCurrentFolderEntry treats it like a history entry and does not remove it.
    if (!m_strFolder.IsEmpty() && m_comboFolder.FindStringExact(-1, m_strFolder) == CB_ERR) {
        int nIndex = m_comboFolder.InsertString(0, m_strFolder);
        m_comboFolder.SetItemData(nIndex, 0);
    }
}

void CORB600MainDlg::RestoreStoredSize()
{
    // The template size is the least the stored size can be.
    RECT rc;
    GetWindowRect(&rc);
    int w0 = rc.right - rc.left, h0 = rc.bottom - rc.top;
    // With a template width of 600, a stored 500 gives 600 and a stored 800 gives 800. Both stored
    // values are read before the first resize below, since each size message makes OnResized
    // overwrite them.
    int w = std::max(ProfileReadInt(kSection, "Width", w0), w0);
    int h = std::max(ProfileReadInt(kSection, "Height", h0), h0);
    // Narrower by one first: an unchanged size would send no size message.
    const UINT nFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(nullptr, 0, 0, w - 1, h, nFlags);
    SetWindowPos(nullptr, 0, 0, w, h, nFlags);
    CenterWindow();
}

BOOL CORB600MainDlg::PreTranslateMessage(MSG* pMsg)
{
    // The key is consumed even during an import, when it does nothing; otherwise it would go on to
    // the focused control.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
        if (!m_bImporting)
            OnRefresh();
        return TRUE;
    }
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
        // Every notification of these three controls is held back, whatever its code, so leaving
        // the folder field during a run does not start a scan either.
        return LOWORD(wParam) == IDC_IMPORT || LOWORD(wParam) == IDC_FOLDER ||
               LOWORD(wParam) == IDC_BROWSE;
    }
    return false;
}

LRESULT CORB600MainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested ahead of the dispatch below, so a held-back message reaches neither a handler nor the
    // base class. F5 does not pass here; PreTranslateMessage checks the flag itself.
    if (m_bImporting && ChangesTheList(message, wParam)) {
        // A drop during the run is let go, not kept for afterwards.
        if (message == WM_DROPFILES)
            ::DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_IMPORT:
            if (HIWORD(wParam) == BN_CLICKED) {
                OnImportSelected();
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
        }
        break;
    case UWM_CHECKS_CHANGED:
        return OnChecksChanged(wParam);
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
        // The base class lays out the controls first, so that OnResized repaints the notice at its
        // new place.
        LRESULT result = CZrResizingDialog::WindowProc(message, wParam, lParam);
        OnResized();
        return result;
    }
    }
    return CZrResizingDialog::WindowProc(message, wParam, lParam);
}

namespace {

// Set for the length of the run, however it ends.
class CImportingFlag {
public:
    explicit CImportingFlag(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CImportingFlag() { m_bFlag = false; }
    CImportingFlag(const CImportingFlag&) = delete;
    CImportingFlag& operator=(const CImportingFlag&) = delete;

private:
    bool& m_bFlag; // the dialog's
};

} // namespace

// Puts the folder in the history, then runs the import on the ticked records. With a history of A,
// B, C, importing from b leaves b, A, C: the old spelling is erased and the new one goes in front.
void CORB600MainDlg::OnImportSelected()
{
    CWaitCursor wait;
    if (!UpdateData(TRUE))
        return;

    // The folder goes to the front of the history, once, whatever its case.
    for (size_t i = 0; i < m_arrUsedFolders.size(); ++i) {
        if (m_arrUsedFolders[i].CompareNoCase(m_strFolder) == 0) {
            m_arrUsedFolders.erase(m_arrUsedFolders.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_arrUsedFolders.insert(m_arrUsedFolders.begin(), m_strFolder);
    // A new folder in front of ten makes eleven, and this drops the oldest. After an erase the
    // count is already ten.
    m_arrUsedFolders.resize(kHistorySize);
    ProfileWriteString(kSection, "LastFolder", m_strFolder);
    // Clearing the combo box also clears its edit field; the UpdateData(FALSE) after the loop puts
    // the folder's text back.
    m_comboFolder.ResetContent();
    for (int i = 0; i < kHistorySize; ++i) {
        ProfileWriteString(kSection, UsedFolderName(i), m_arrUsedFolders[i]);
        if (!m_arrUsedFolders[i].IsEmpty())
            m_comboFolder.AddString(m_arrUsedFolders[i]);
    }
    UpdateData(FALSE);

    std::vector<int> arrChecked;
    m_listMeas.GetCheckedRecords(arrChecked);
    // These pointers refer to records owned by the list, so they hold only until its next scan
    // replaces them.
    std::vector<const CORB600Json*> records;
    for (int nRecord : arrChecked) {
        if (const CORB600Json* pRecord = m_listMeas.GetRecord(nRecord))
            records.push_back(pRecord);
    }

    CORB600ImportRequest request;
    request.strFolder = m_strFolder;
    // An unticked "Import Raw" keeps the raw signals back, as its label says.
    request.bImportRaw = m_bImportRaw != 0;
    request.hClientWnd = m_hWnd;
    request.nHostInstance = m_nHostInstance;

    CDialogImportReporter reporter(m_progress);
    // Set only now, after the early return above, and cleared by the destructor when the function
    // is left. It must outlast ImportMeasurements, which uses the record pointers.
    CImportingFlag importing(m_bImporting);
    ImportMeasurements(request, records, reporter);
}

void CORB600MainDlg::ScanFolder()
{
    m_listMeas.ScanFolder(m_progress, m_strFolder);
}

void CORB600MainDlg::OnTimer(UINT_PTR nIDEvent)
{
    // A window timer repeats until killed. Stopping it before the scan keeps a message box of the
    // scan from dispatching another tick that would start a second one.
    KillTimer(nIDEvent);
    if (m_strFolder.IsEmpty())
        return;
    ShowFolder(FALSE);
}

void CORB600MainDlg::OnFolderSelChange()
{
    // Reads the raw check box too; without this, the UpdateData(FALSE) below would set the box
    // back to an older value.
    if (!UpdateData(TRUE))
        return;
    int nIndex = m_comboFolder.GetCurSel();
    if (nIndex == CB_ERR)
        return;
    // When the selection change is reported, the edit field still holds the previous text, so the
    // new folder is taken from the selected list entry.
    m_comboFolder.GetLBText(nIndex, m_strFolder);
    UpdateData(FALSE);
    ShowFolder(FALSE);
}

void CORB600MainDlg::OnBrowse()
{
    if (!UpdateData(TRUE))
        return;
    // The picker is given a copy, so m_strFolder keeps the current folder for ChooseFolder to
    // compare with.
    CString strChosen = m_strFolder;
    if (m_picker.PickFolder(m_hWnd, strChosen))
        ChooseFolder(strChosen);
}

void CORB600MainDlg::OnDropFiles(HDROP hDrop)
{
    // Read before DragFinish, which frees the memory behind the handle.
    const CString strDropped = DroppedFolder(hDrop);
    ::DragFinish(hDrop);
    if (!strDropped.IsEmpty() && UpdateData(TRUE))
        ChooseFolder(strDropped);
}

void CORB600MainDlg::ChooseFolder(const CString& strChosen)
{
    if (strChosen.CompareNoCase(m_strFolder) == 0)
        return;
    // Member and field are both set before the scan: ScanFolder reads the member, and a later loss
    // of focus then finds no difference and does not scan again.
    m_strFolder = strChosen;
    UpdateData(FALSE);
    ShowFolder(TRUE);
}

void CORB600MainDlg::OnRefresh()
{
    // A folder typed into the field and not yet left counts as typed.
    const CString strPrevious = m_strFolder;
    if (!UpdateData(TRUE) || m_strFolder.IsEmpty())
        return;
    // The scan runs even for an unchanged folder. Only the entry depends on the comparison:
    // "C:\Data" retyped as "c:\data" counts as the same folder and adds none.
    ShowFolder(m_strFolder.CompareNoCase(strPrevious) != 0);
}

void CORB600MainDlg::OnFolderKillFocus()
{
    // Saved before UpdateData overwrites the member, since the comparison below decides whether
    // leaving the field causes a scan.
    CString strPrevious = m_strFolder;
    if (!UpdateData(TRUE))
        return;
    if (m_strFolder.CompareNoCase(strPrevious) == 0)
        return;
    ShowFolder(TRUE);
}

void CORB600MainDlg::ShowFolder(BOOL bCurrentFolderEntry)
{
    ScanFolder();
    // Must follow the scan, because the enabled state and the notice depend on the list's new
    // items and ticks.
    UpdateControls();
    if (bCurrentFolderEntry) {
        UpdateCurrentFolderEntry();
        UpdateData(FALSE);
    }
}

void CORB600MainDlg::UpdateCurrentFolderEntry()
{
    // Non-zero item data marks the previous browsed or typed folder. Going from X to Y removes X
    // and inserts Y; if Y is already in the history, X goes and nothing is inserted.
    if (m_comboFolder.GetCount() > 0 && m_comboFolder.GetItemData(0) != 0)
        m_comboFolder.DeleteString(0);
    if (m_comboFolder.FindStringExact(-1, m_strFolder) == CB_ERR) {
        int nIndex = m_comboFolder.InsertString(0, m_strFolder);
        m_comboFolder.SetItemData(nIndex, kCurrentFolderData);
    }
}

void CORB600MainDlg::UpdateControls()
{
    std::vector<int> arrChecked;
    m_listMeas.GetCheckedRecords(arrChecked);
    // One ticked record with raw signals found is enough to enable the raw option. Disabling it
    // leaves its tick as it was.
    BOOL bRawFound = FALSE;
    for (int nRecord : arrChecked) {
        const CORB600Json* pRecord = m_listMeas.GetRecord(nRecord);
        if (pRecord && pRecord->m_rawState == ORB600RawState::Found)
            bRawFound = TRUE;
    }
    ::EnableWindow(GetDlgItem(IDC_IMPORT), !arrChecked.empty());
    ::EnableWindow(GetDlgItem(IDC_IMPORT_RAW), bRawFound);

    HWND hNotice = GetDlgItem(IDC_EMPTY_NOTICE);
    ::ShowWindow(hNotice, m_listMeas.GetItemCount() == 0 ? SW_SHOW : SW_HIDE);
    ::SetWindowPos(hNotice, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::InvalidateRect(hNotice, nullptr, TRUE);
}

LRESULT CORB600MainDlg::OnChecksChanged(WPARAM wParam)
{
    if (wParam == 1)
        UpdateControls();
    return 0;
}

void CORB600MainDlg::OnResized()
{
    // A size message that arrives before the Cancel button exists must not be stored: it would
    // replace the size that RestoreStoredSize has yet to read.
    if (!GetDlgItem(IDCANCEL))
        return;
    RECT rc;
    GetWindowRect(&rc);
    ProfileWriteInt(kSection, "Width", rc.right - rc.left);
    ProfileWriteInt(kSection, "Height", rc.bottom - rc.top);
    ::InvalidateRect(GetDlgItem(IDC_EMPTY_NOTICE), nullptr, TRUE);
}

void CORB600MainDlg::OnCancel()
{
    // Closed from a box of the scan: no more boxes after it.
    m_listMeas.CancelScan();
    // If the controls cannot be read, the raw choice is not stored, but the dialog still closes.
    // The folder is stored on import and the size on resizing, so neither is written here.
    if (UpdateData(TRUE))
        ProfileWriteInt(kSection, "Raw", m_bImportRaw);
    EndDialog(IDCANCEL);
}
