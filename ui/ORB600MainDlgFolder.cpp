// The import dialog's folder: chosen in the field, by Browse or a drop,
// listed again with F5, and scanned into a new folder object that replaces
// the listed one only when complete.
#include "ORB600MainDlg.h"

#include "DialogScanSink.h"
#include "DroppedFolder.h"
#include "framework/DropHandle.h"
#include "res/resource.h"

namespace {

// Names the folder of the scan under way for as long as it lasts.
class CScanUnderWay {
public:
    CScanUnderWay(CString& strScanning, const CString& strFolder) : m_strScanning(strScanning)
    {
        m_strScanning = strFolder;
    }
    // A scan begun inside this one has cancelled it: none is under way after either.
    ~CScanUnderWay() { m_strScanning.Empty(); }
    CScanUnderWay(const CScanUnderWay&) = delete;
    CScanUnderWay& operator=(const CScanUnderWay&) = delete;

private:
    CString& m_strScanning;
};

// What an empty list says: a folder that cannot be listed (not there, no
// access) is told apart from one without measurements.
CString EmptyListNotice(const CORB600Folder& folder)
{
    if (folder.GetListResult() != ZrListResult::CannotList)
        return AfxLoadString(IDS_NO_MEASUREMENTS);
    CString strText;
    AfxFormatString1(strText, IDS_FOLDER_UNREADABLE, folder.GetPath());
    return strText;
}

} // namespace

std::unique_ptr<CORB600Folder> CORB600MainDlg::ScanFolder(const CString& strFolder)
{
    if (strFolder.IsEmpty())
        return std::make_unique<CORB600Folder>();
    CWaitCursor wait;
    CDialogScanSink sink(m_progress, m_nScan);
    CScanUnderWay underWay(m_strScanning, strFolder);
    CORB600FolderScan scan(ZrPlatformFileSystem());
    std::unique_ptr<CORB600Folder> pFolder = scan.ScanFolder(strFolder, sink);
    if (sink.IsCancelled())
        return nullptr;
    return pFolder;
}

void CORB600MainDlg::CancelScan()
{
    // The scan's sink took the count when it began: it ends before its next file.
    ++m_nScan;
    m_strScanning.Empty();
}

void CORB600MainDlg::OnTimer(UINT_PTR nIDEvent)
{
    KillTimer(nIDEvent);
    if (m_strFolder.IsEmpty())
        return;
    ShowFolder(FALSE);
}

void CORB600MainDlg::OnFolderSelChange()
{
    if (!UpdateData(TRUE))
        return;
    int nIndex = m_comboFolder.GetCurSel();
    if (nIndex == CB_ERR)
        return;
    m_comboFolder.GetLBText(nIndex, m_strFolder);
    UpdateData(FALSE);
    ShowFolder(FALSE);
}

void CORB600MainDlg::OnBrowse()
{
    if (!UpdateData(TRUE))
        return;
    CString strChosen = m_strFolder;
    const BOOL bPicked = m_picker.PickFolder(m_hWnd, strChosen);
    // Disabled while the picker was open, the dialog may have lost its focus,
    // and with no window manager nothing gives it back: Browse takes it, as
    // after a modal window.
    const HWND hFocus = ::GetFocus();
    if (!hFocus || !::IsChild(m_hWnd, hFocus))
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_BROWSE)), TRUE);
    if (bPicked)
        ChooseFolder(strChosen);
}

void CORB600MainDlg::OnDropFiles(HDROP hDrop)
{
    const CDropHandle drop(hDrop);
    const CString strDropped = DroppedFolder(drop.Get());
    if (!strDropped.IsEmpty() && UpdateData(TRUE))
        ChooseFolder(strDropped);
}

void CORB600MainDlg::ChooseFolder(const CString& strChosen)
{
    // The field may hold a folder typed and not yet listed: the list counts.
    if (m_pFolder->IsFolder(strChosen)) {
        m_strFolder = m_pFolder->GetPath();
        UpdateData(FALSE);
        return;
    }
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
    // The scan under way is the fresh listing.
    if (m_strFolder.CompareNoCase(m_strScanning) == 0)
        return;
    ShowFolder(m_strFolder.CompareNoCase(strPrevious) != 0);
}

void CORB600MainDlg::DropQueuedRefreshes()
{
    // F5 pressed while the listing lasted waited in the queue: the listing
    // just made is the fresh one. The first other key keeps its place.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE) && msg.wParam == VK_F5)
        ::PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE);
}

void CORB600MainDlg::OnFolderKillFocus()
{
    const CString strPrevious = m_strFolder;
    if (!UpdateData(TRUE) || m_strFolder.CompareNoCase(strPrevious) == 0)
        return;
    ShowFolder(TRUE);
}

void CORB600MainDlg::OnOK()
{
    // With its drop-down open the field keeps Enter, which takes the item
    // chosen (listed already): no IDOK comes then.
    const HWND hCombo = m_comboFolder.GetSafeHwnd();
    const HWND hFocus = ::GetFocus();
    if (m_bPressing || !hFocus || (hFocus != hCombo && !::IsChild(hCombo, hFocus)))
        return;
    OnFolderKillFocus();
}

void CORB600MainDlg::ShowFolder(BOOL bCurrentFolderEntry)
{
    std::shared_ptr<const CORB600Folder> pFolder;
    try {
        pFolder = ScanFolder(m_strFolder);
    } catch (...) {
        m_strFolder = m_pFolder->GetPath();
        UpdateData(FALSE);
        throw;
    }
    if (!pFolder)
        return; // the scan that ended it shows its own folder, or the dialog closes
    // The list lets go of the folder it showed before that folder goes.
    m_pFolder.swap(pFolder);
    m_listMeas.SetFolder(*m_pFolder);
    ::SetDlgItemTextA(m_hWnd, IDC_RESULT, ""); // it told of the list that went
    ::SetDlgItemTextA(m_hWnd, IDC_EMPTY_NOTICE, EmptyListNotice(*m_pFolder));
    LoadHandOvers();
    OnFolderListed();
    ++m_nListed;
    UpdateControls();
    DropQueuedRefreshes();
    if (bCurrentFolderEntry) {
        CFolderHistory::SetCurrentFolderEntry(m_comboFolder, m_strFolder);
        UpdateData(FALSE);
    }
}
