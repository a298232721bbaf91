#include "ORB600FileListCtrl.h"

#include "RateLimit.h"
#include "meas/FolderScan.h"
#include "meas/ORB600Cells.h"
#include "res/resource.h"
#include "settings/ZrProfile.h"

#include <windowsx.h>

#include <iterator>

namespace {

// Share of each column in the width beside a vertical scroll bar, in percent.
const int kColumnPercent[] = {45, 20, 10, 10, 7, 8};
static_assert(std::size(kColumnPercent) == static_cast<size_t>(kORB600ColumnCount),
              "a share for every column");

const int kScanProgressRange = 25;

// The sort-arrow bitmaps are drawn for 96 DPI.
const int kSortArrowSize = 14;
const int kDesignDpi = 96;

// The arrow grows with the header's text, keeping its look at 96 DPI.
int SortArrowSize(HWND hHeader)
{
    HDC hdc = ::GetDC(hHeader);
    int nDpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSY) : kDesignDpi;
    if (hdc)
        ::ReleaseDC(hHeader, hdc);
    return ::MulDiv(kSortArrowSize, nDpi, kDesignDpi);
}

// The bitmap a header item had is deleted here: the header owns none. A
// null bitmap takes the item's arrow away.
void SetHeaderBitmap(HWND hHeader, int nItem, HBITMAP hbm)
{
    HDITEMA item = {};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    ::SendMessageA(hHeader, HDM_GETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
    if (item.hbm)
        ::DeleteObject(item.hbm);
    if (hbm)
        item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    else
        item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    item.hbm = hbm;
    ::SendMessageA(hHeader, HDM_SETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
}

template <typename T> int CompareValues(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The scan's steps on the progress bar, its messages in boxes. A box runs a
// message loop: what it dispatches may start another scan or close the
// dialog, which ends this one.
class CProgressScanSink : public CORB600ScanSink {
public:
    CProgressScanSink(CProgressCtrl& progress, const unsigned& nCurrentScan)
        : m_progress(progress), m_nCurrentScan(nCurrentScan), m_nScan(nCurrentScan)
    {
    }

    // The bar moves while the scan works, up to 25 steps a second.
    void OnStep() override
    {
        if (!m_stepLimit.Allow())
            return;
        m_progress.StepIt();
        // The scan holds the thread: draw the step now.
        m_progress.UpdateWindow();
    }
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        if (const char* pszMessage = ScanOutcomeMessage(entry.outcome))
            AfxMessageBox(pszMessage);
    }
    bool IsCancelled() override { return m_nCurrentScan != m_nScan; }

private:
    CProgressCtrl& m_progress;      // not owned
    const unsigned& m_nCurrentScan; // the list's
    const unsigned m_nScan;
    CRateLimit m_stepLimit{40};
};

} // namespace

const CORB600Json* CORB600FileListCtrl::GetRecord(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetRecordCount())
        return nullptr;
    return m_arrRecords[static_cast<size_t>(nIndex)].get();
}

CString CORB600FileListCtrl::GetCellText(int nRecord, int nColumn) const
{
    const CORB600Json* pRecord = GetRecord(nRecord);
    return pRecord ? RecordCellText(*pRecord, nColumn) : CString();
}

CString CORB600FileListCtrl::GetRowTip(int nItem) const
{
    CString strTip;
    if (nItem < 0 || nItem >= GetItemCount())
        return strTip;
    const int nRecord = static_cast<int>(GetItemData(nItem));
    if (!GetRecord(nRecord))
        return strTip;
    for (int i = 0; i < kORB600ColumnCount; ++i) {
        char szHeading[128] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = szHeading;
        column.cchTextMax = sizeof(szHeading);
        GetColumn(i, &column);
        if (i > 0)
            strTip += "\r\n";
        strTip += szHeading;
        strTip += ": ";
        strTip += GetCellText(nRecord, i);
    }
    return strTip;
}

int CORB600FileListCtrl::ColumnWidth(int nColumn) const
{
    RECT rc;
    GetClientRect(&rc);
    int w = rc.right - rc.left - ::GetSystemMetrics(SM_CXVSCROLL);
    return w * kColumnPercent[nColumn] / 100;
}

void CORB600FileListCtrl::InitColumns()
{
    for (int i = 0; i < kORB600ColumnCount; ++i) {
        InsertColumn(i, AfxLoadString(IDS_COL_NAME + i), LVCFMT_LEFT, ColumnWidth(i), i);
    }
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // Our own tip, not the list's info tip: that one never shows under Wine.
    m_rowTip.Create(GetSafeHwnd());

    m_nSortColumn = ProfileReadInt(m_pszSection, "SortColumn", m_nSortColumn);
    m_bSortAscending = ProfileReadInt(m_pszSection, "SortOrder", m_bSortAscending) != 0;
    if (m_nSortColumn > kORB600ColumnCount - 1)
        m_nSortColumn = kORB600ColumnCount - 1;
    // A negative column from a hand-edited profile sorts by name.
    if (m_nSortColumn < 0)
        m_nSortColumn = 0;
    UpdateSortArrows(m_nSortColumn, m_nSortColumn);
}

void CORB600FileListCtrl::ScanFolder(CProgressCtrl& progress, const CString& strFolder)
{
    CWaitCursor wait;
    progress.ShowWindow(SW_SHOW);
    progress.SetPos(0);
    progress.SetStep(1);
    progress.SetRange(0, kScanProgressRange);

    // An unlistable folder ends like one without measurements: an empty list.
    ++m_nScan;
    CProgressScanSink sink(progress, m_nScan);
    CORB600FolderScan scan(ZrPlatformFileSystem());
    scan.Scan(strFolder, m_arrRecords, sink);

    // A scan begun during this one has shown its own records.
    if (!sink.IsCancelled())
        FillList();
    progress.ShowWindow(SW_HIDE);
}

void CORB600FileListCtrl::FillList()
{
    // A tip would name a row that went.
    HideRowTip();
    // One repaint for the whole list, not one per item.
    SendMessage(WM_SETREDRAW, FALSE);
    DeleteAllItems();
    SendMessage(LVM_SETITEMCOUNT, m_arrRecords.size());
    for (int i = 0; i < GetRecordCount(); ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = i;
        InsertItem(&item);
    }
    SortItems(&CORB600FileListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
}

int CORB600FileListCtrl::CompareRecords(int nA, int nB) const
{
    const CORB600Json* pA = GetRecord(nA);
    const CORB600Json* pB = GetRecord(nB);
    // Items of a previous scan may outlive their records while a scan runs.
    if (!pA || !pB)
        return CompareValues(pA != nullptr, pB != nullptr);
    int n;
    switch (static_cast<ORB600Column>(m_nSortColumn)) {
    case ORB600Column::StartTime:
        n = CompareValues(pA->m_nStartTime, pB->m_nStartTime);
        break;
    case ORB600Column::SerialNum:
        n = pA->m_strSerialNum.CompareNoCase(pB->m_strSerialNum);
        break;
    case ORB600Column::FileSize:
        n = CompareValues(pA->m_nFileSize, pB->m_nFileSize);
        break;
    case ORB600Column::Mode:
        n = pA->m_strMode.CompareNoCase(pB->m_strMode);
        break;
    default: // the name, also for the raw state
        n = pA->m_strFileName.CompareNoCase(pB->m_strFileName);
        break;
    }
    return m_bSortAscending ? n : -n;
}

int CALLBACK CORB600FileListCtrl::CompareItems(LPARAM lParamA, LPARAM lParamB, LPARAM pCtrl)
{
    return reinterpret_cast<const CORB600FileListCtrl*>(pCtrl)->CompareRecords(
        static_cast<int>(lParamA), static_cast<int>(lParamB));
}

void CORB600FileListCtrl::SortByColumn(int nColumn)
{
    m_bSortAscending = nColumn != m_nSortColumn ? TRUE : !m_bSortAscending;
    int nOld = m_nSortColumn;
    m_nSortColumn = nColumn;
    UpdateSortArrows(nColumn, nOld);
    SortItems(&CORB600FileListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
    ProfileWriteInt(m_pszSection, "SortColumn", nColumn);
    ProfileWriteInt(m_pszSection, "SortOrder", m_bSortAscending ? 1 : 0);
}

void CORB600FileListCtrl::UpdateSortArrows(int nNew, int nOld)
{
    HWND hHeader = GetHeaderCtrl();
    int nCount = static_cast<int>(::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0));
    if (nNew >= 0 && nNew < nCount) {
        int nSize = SortArrowSize(hHeader);
        SetHeaderBitmap(hHeader, nNew,
                        static_cast<HBITMAP>(::LoadImageA(
                            AfxGetResourceHandle(),
                            MAKEINTRESOURCEA(m_bSortAscending ? IDB_SORT_UP : IDB_SORT_DOWN),
                            IMAGE_BITMAP, nSize, nSize, LR_LOADMAP3DCOLORS)));
    }
    if (nOld != nNew && nOld >= 0 && nOld < nCount)
        SetHeaderBitmap(hHeader, nOld, nullptr);
}

void CORB600FileListCtrl::DeleteSortArrows()
{
    HWND hHeader = GetHeaderCtrl();
    int nCount = static_cast<int>(::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i)
        SetHeaderBitmap(hHeader, i, nullptr);
}

void CORB600FileListCtrl::GetCheckedRecords(std::vector<int>& arrRecords) const
{
    arrRecords.clear();
    int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        if (GetStateImage(i) != 1) // 1: a clear check box
            arrRecords.push_back(static_cast<int>(GetItemData(i)));
    }
}

LRESULT CORB600FileListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        LRESULT result = DefWindowProc(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_MOUSEMOVE:
        if (ItemAt(lParam) != m_nTipItem)
            HideRowTip();
        m_rowTip.TrackMouse();
        break;
    case WM_MOUSEHOVER:
        m_nTipItem = ItemAt(lParam);
        m_rowTip.Show(GetRowTip(m_nTipItem));
        break;
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYDOWN:
        HideRowTip();
        break;
    case WM_DESTROY:
        CancelScan();
        // The header owns no bitmaps: they were loaded here.
        DeleteSortArrows();
        m_rowTip.Destroy();
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CORB600FileListCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_NOTIFY)
        return FALSE;
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    switch (pHdr->code) {
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
        break;
    case LVN_GETDISPINFOA:
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        break;
    case LVN_DELETEALLITEMS:
        // No notification per deleted item: it halves the time of a refill.
        *pResult = TRUE;
        return TRUE;
    case LVN_COLUMNCLICK:
        SortByColumn(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        break;
    case LVN_KEYDOWN:
        OnKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam));
        break;
    default:
        return FALSE;
    }
    *pResult = 0;
    return TRUE;
}

void CORB600FileListCtrl::OnSize()
{
    for (int i = 0; i < kORB600ColumnCount; ++i)
        SetColumnWidth(i, static_cast<short>(ColumnWidth(i)));
}

void CORB600FileListCtrl::OnGetDispInfo(NMLVDISPINFOA* pInfo)
{
    LVITEMA& item = pInfo->item;
    if (!(item.mask & LVIF_TEXT))
        return;
    m_strItemText = GetCellText(static_cast<int>(item.lParam), item.iSubItem);
    item.pszText = const_cast<char*>(m_strItemText.GetString());
}

void CORB600FileListCtrl::HideRowTip()
{
    m_rowTip.Hide();
    m_nTipItem = -1;
}

int CORB600FileListCtrl::ItemAt(LPARAM lParam)
{
    LVHITTESTINFO hit = {};
    hit.pt.x = GET_X_LPARAM(lParam);
    hit.pt.y = GET_Y_LPARAM(lParam);
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void CORB600FileListCtrl::OnKeyDown(const NMLVKEYDOWN* pInfo)
{
    // Ctrl+Alt is AltGr on many keyboards: a character, not a command.
    const bool bCtrlOnly = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
    if (pInfo->wVKey == 'A' && bCtrlOnly)
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void CORB600FileListCtrl::OnItemChanged(const NMLISTVIEW* pInfo)
{
    if (m_bUpdating)
        return;
    if (pInfo->uOldState == 0 && pInfo->uNewState == 0)
        return;
    const int nNew = CheckValue(pInfo->uNewState);
    if (CheckValue(pInfo->uOldState) == nNew)
        return;

    m_bUpdating = TRUE;
    if (GetItemState(pInfo->iItem, LVIS_SELECTED) & LVIS_SELECTED) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            SetCheck(i, nNew);
    } else {
        SetCheck(pInfo->iItem, nNew);
    }
    ::SendMessageA(GetParent(), UWM_CHECKS_CHANGED, 1, 0);
    m_bUpdating = FALSE;
}
