/*
 * Shows a folder's records as a sortable list with check boxes, greyed rows for records handed
 * over before, and a tip for each row. Each item stores only its record number; text, colour, tip
 * and sort order are looked up from that number in the folder, the raw-gone flags and the
 * hand-overs. SetFolder refills the list and resets those flags, so marks made with SetRawGone
 * last until the next folder. User actions arrive through WindowProc and OnChildNotify, and the
 * parent hears of sort and check changes by messages sent to it. InitColumns has to run before the
 * list is of use, as it makes the columns, the arrows and the tip.
 */
#include "ORB600FileListCtrl.h"

#include "meas/ORB600Cells.h"
#include "meas/ZrDateTime.h"
#include "res/resource.h"

#include <windowsx.h>

#include <iterator>

namespace {

// Share of each column in the width beside a vertical scroll bar, in percent.
const int kColumnPercent[] = {45, 20, 10, 10, 7, 8};
static_assert(std::size(kColumnPercent) == static_cast<size_t>(kORB600ColumnCount),
              "a share for every column");

// The sort-arrow bitmaps are drawn for 96 DPI.
const int kSortArrowSize = 14;
const int kDesignDpi = 96;

// The arrow grows with the header's text, keeping its look at 96 DPI.
int SortArrowSize(HWND hHeader)
{
    HDC hdc = ::GetDC(hHeader);
    // Without a device context the size stays at 14; at 144 DPI it becomes 14 * 144 / 96 = 21.
    int nDpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSY) : kDesignDpi;
    if (hdc)
        ::ReleaseDC(hHeader, hdc);
    return ::MulDiv(kSortArrowSize, nDpi, kDesignDpi);
}

// A null bitmap takes the item's arrow away.
void SetHeaderBitmap(HWND hHeader, int nItem, HBITMAP hbm)
{
    HDITEMA item = {};
    // The format is read first and only its bitmap bits are changed, so the heading keeps its
    // alignment and text flags.
    item.mask = HDI_FORMAT | HDI_BITMAP;
    ::SendMessageA(hHeader, HDM_GETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
    if (hbm)
        item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    else
        item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    item.hbm = hbm;
    ::SendMessageA(hHeader, HDM_SETITEMA, nItem, reinterpret_cast<LPARAM>(&item));
}

// What the list shows before a folder is handed to it.
const CORB600Folder& NoFolder()
{
    static const CORB600Folder noFolder;
    return noFolder;
}

} // namespace

// Pointing at an empty folder from the start spares every method a null test on m_pFolder.
CORB600FileListCtrl::CORB600FileListCtrl() : m_pFolder(&NoFolder()) {}

void CORB600FileListCtrl::SetRawGone(int nRecord)
{
    // The flags are sized by SetFolder, so a number outside the current folder is ignored.
    if (nRecord < 0 || static_cast<size_t>(nRecord) >= m_arrRawGone.size())
        return;
    m_arrRawGone[static_cast<size_t>(nRecord)] = true;
    Invalidate();
}

ORB600RawState CORB600FileListCtrl::GetRawState(int nRecord) const
{
    const CORB600Json* pRecord = m_pFolder->GetRecord(nRecord);
    if (!pRecord)
        return ORB600RawState::NotStored;
    // The flag overrides only Found; a raw signal that was not there at listing time keeps its own
    // state.
    if (pRecord->m_rawState == ORB600RawState::Found && m_arrRawGone[static_cast<size_t>(nRecord)])
        return ORB600RawState::Missing;
    return pRecord->m_rawState;
}

CString CORB600FileListCtrl::GetCellText(int nRecord, int nColumn) const
{
    const CORB600Json* pRecord = m_pFolder->GetRecord(nRecord);
    if (!pRecord)
        return CString();
    // This column cannot come from the record alone, since the record does not know that its raw
    // file went later.
    if (nColumn == static_cast<int>(ORB600Column::RawState))
        return RawStateText(GetRawState(nRecord));
    return RecordCellText(*pRecord, nColumn);
}

CString CORB600FileListCtrl::GetRowTip(int nItem) const
{
    CString strTip;
    if (nItem < 0 || nItem >= GetItemCount())
        return strTip;
    // Sorting moves rows but not their item data, so the row number must be turned into a record
    // number before any lookup.
    const int nRecord = static_cast<int>(GetItemData(nItem));
    if (!m_pFolder->GetRecord(nRecord))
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
    if (const int64_t nHandedOver = HandedOverAt(nRecord)) {
        CString strLine;
        AfxFormatString1(strLine, IDS_HANDED_OVER_TIP, FormatDateTime(nHandedOver));
        strTip += "\r\n" + strLine;
    }
    return strTip;
}

void CORB600FileListCtrl::SetHandOvers(const CORB600HandOvers* pHandOvers)
{
    // Only the pointer is kept, so the object must outlive its use here; with null no row counts
    // as handed over.
    m_pHandOvers = pHandOvers;
    Invalidate();
}

int64_t CORB600FileListCtrl::HandedOverAt(int nRecord) const
{
    const CORB600Json* pRecord = m_pFolder->GetRecord(nRecord);
    return pRecord && m_pHandOvers ? m_pHandOvers->LastHandOver(*pRecord) : 0;
}

LRESULT CORB600FileListCtrl::OnCustomDraw(const NMLVCUSTOMDRAW* pDraw)
{
    // The control asks in two stages: the answer to the first makes it ask again for each item,
    // and only then can a row be coloured.
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        // Grey, as the system greys what is done; still ticked and imported
        // again at will.
        if (HandedOverAt(static_cast<int>(pDraw->nmcd.lItemlParam)) != 0) {
            // The control reads the colour back from this same structure, and CDRF_NEWFONT tells
            // it that something there changed.
            const_cast<NMLVCUSTOMDRAW*>(pDraw)->clrText = ::GetSysColor(COLOR_GRAYTEXT);
            return CDRF_NEWFONT;
        }
        break;
    }
    return CDRF_DODEFAULT;
}

int CORB600FileListCtrl::ColumnWidth(int nColumn) const
{
    RECT rc;
    GetClientRect(&rc);
    // The scroll bar's width is set aside even while none shows, so its appearing does not push
    // the last column out of view.
    int w = rc.right - rc.left - ::GetSystemMetrics(SM_CXVSCROLL);
    // For 600 usable pixels the first column gets 600 * 45 / 100 = 270. The division rounds down,
    // so columns with shares totalling 100 never exceed the width.
    return w * kColumnPercent[nColumn] / 100;
}

void CORB600FileListCtrl::InitColumns(int nSortColumn, BOOL bSortAscending)
{
    for (int i = 0; i < kORB600ColumnCount; ++i) {
        // The headings' string IDs must be consecutive and in column order.
        InsertColumn(i, AfxLoadString(IDS_COL_NAME + i), LVCFMT_LEFT, ColumnWidth(i), i);
    }
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // Our own tip, not the list's info tip: that one never shows under Wine.
    m_rowTip.Create(GetSafeHwnd());

    m_nSortColumn = nSortColumn;
    m_bSortAscending = bSortAscending;
    if (m_nSortColumn > kORB600ColumnCount - 1)
        m_nSortColumn = kORB600ColumnCount - 1;
    // A negative column from a hand-edited profile sorts by name.
    if (m_nSortColumn < 0)
        m_nSortColumn = 0;
    // The arrows need the header items made above and the sort direction set just before. Passing
    // the same column twice sets its arrow and clears none.
    LoadSortArrows();
    UpdateSortArrows(m_nSortColumn, m_nSortColumn);
}

void CORB600FileListCtrl::SetFolder(const CORB600Folder& folder)
{
    // A tip would name a row that went.
    HideRowTip();
    // One repaint for the whole list, not one per item.
    SendMessage(WM_SETREDRAW, FALSE);
    // The old rows go before the folder is switched, so no row's record number is looked up in the
    // wrong folder.
    DeleteAllItems();
    // The folder is not copied: it must stay alive until another one is set or the list is no
    // longer used.
    m_pFolder = &folder;
    m_arrRawGone.assign(static_cast<size_t>(folder.GetRecordCount()), false);
    const int nCount = folder.GetRecordCount();
    // Tells the control how many items will come, so it can reserve memory once instead of growing
    // with each insertion.
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nCount));
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        // The text is not stored but asked for through LVN_GETDISPINFO, so a repaint is enough to
        // show a changed raw state.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = i;
        InsertItem(&item);
    }
    // Items went in by record number; this puts them in the order of the current sort column.
    SortItems(&CORB600FileListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
}

int CORB600FileListCtrl::CompareRecords(int nA, int nB) const
{
    return CompareListOrder(*m_pFolder, nA, nB, static_cast<ORB600Column>(m_nSortColumn),
                            m_bSortAscending != FALSE);
}

int CALLBACK CORB600FileListCtrl::CompareItems(LPARAM lParamA, LPARAM lParamB, LPARAM pCtrl)
{
    // The third argument is the list itself, as handed to SortItems, because a callback has no
    // object of its own.
    return reinterpret_cast<const CORB600FileListCtrl*>(pCtrl)->CompareRecords(
        static_cast<int>(lParamA), static_cast<int>(lParamB));
}

void CORB600FileListCtrl::SortByColumn(int nColumn)
{
    // A click on another column starts ascending, a second click on the same one reverses it. This
    // comes before the arrows and the sort, as both read the direction.
    m_bSortAscending = nColumn != m_nSortColumn ? TRUE : !m_bSortAscending;
    int nOld = m_nSortColumn;
    m_nSortColumn = nColumn;
    UpdateSortArrows(nColumn, nOld);
    SortItems(&CORB600FileListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageA(GetParent(), UWM_SORT_CHANGED, static_cast<WPARAM>(nColumn),
                   m_bSortAscending ? 1 : 0);
}

void CORB600FileListCtrl::LoadSortArrows()
{
    const int nSize = SortArrowSize(GetHeaderCtrl());
    m_arrowUp.LoadImage(AfxGetResourceHandle(), IDB_SORT_UP, nSize, nSize, LR_LOADMAP3DCOLORS);
    m_arrowDown.LoadImage(AfxGetResourceHandle(), IDB_SORT_DOWN, nSize, nSize, LR_LOADMAP3DCOLORS);
}

void CORB600FileListCtrl::UpdateSortArrows(int nNew, int nOld)
{
    HWND hHeader = GetHeaderCtrl();
    int nCount = static_cast<int>(::SendMessageA(hHeader, HDM_GETITEMCOUNT, 0, 0));
    // Both numbers are checked against the header, so a column that does not exist is skipped. The
    // old arrow is removed only when the column changed, or the new one would be wiped again.
    if (nNew >= 0 && nNew < nCount)
        SetHeaderBitmap(hHeader, nNew, (m_bSortAscending ? m_arrowUp : m_arrowDown).Get());
    if (nOld != nNew && nOld >= 0 && nOld < nCount)
        SetHeaderBitmap(hHeader, nOld, nullptr);
}

void CORB600FileListCtrl::GetCheckedRecords(std::vector<int>& arrRecords) const
{
    arrRecords.clear();
    int nCount = GetItemCount();
    // Walking the rows rather than the records gives the result in display order.
    for (int i = 0; i < nCount; ++i) {
        if (GetStateImage(i) != 1) // 1: a clear check box
            arrRecords.push_back(static_cast<int>(GetItemData(i)));
    }
}

LRESULT CORB600FileListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The control handles its new size first; the columns are then fitted to the resulting
        // client area.
        LRESULT result = DefWindowProc(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_ENABLE:
        // A disabled list hears nothing more of the mouse, nor of its leaving.
        if (!wParam)
            HideRowTip();
        break;
    case WM_MOUSEMOVE:
        // Moving within the same row keeps the tip; another row, or the space below the rows,
        // takes it away.
        if (ItemAt(lParam) != m_nTipItem)
            HideRowTip();
        // Windows drops a hover request once it has been answered, so it is renewed with every
        // move.
        m_rowTip.TrackMouse();
        break;
    case WM_MOUSEHOVER:
        // Away from any row this is -1, for which GetRowTip gives an empty text, and that hides
        // the tip.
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
        m_rowTip.Destroy();
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CORB600FileListCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    // FALSE means not handled here, as it does for the codes not listed below.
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
    case NM_CUSTOMDRAW:
        *pResult = OnCustomDraw(reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam));
        return TRUE;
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
    // The control reads the text after this method has returned, so it lives in a member. The next
    // request overwrites it.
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
    // The coordinates are taken as signed values relative to the client area, as mouse move and
    // hover messages carry them; the hit test answers -1 where no item lies.
    hit.pt.x = GET_X_LPARAM(lParam);
    hit.pt.y = GET_Y_LPARAM(lParam);
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void CORB600FileListCtrl::OnKeyDown(const NMLVKEYDOWN* pInfo)
{
    // Ctrl+Alt is AltGr on many keyboards: a character, not a command.
    const bool bCtrlOnly = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
    // Item -1 applies the state to all items at once.
    if (pInfo->wVKey == 'A' && bCtrlOnly)
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void CORB600FileListCtrl::OnItemChanged(const NMLISTVIEW* pInfo)
{
    // SetCheck below raises this same notification again; without the guard each change would
    // start another round and another message to the parent.
    if (m_bUpdating)
        return;
    if (pInfo->uOldState == 0 && pInfo->uNewState == 0)
        return;
    // Selecting or focusing a row comes through here too, but leaves the check value alone and so
    // ends at the next test.
    const int nNew = CheckValue(pInfo->uNewState);
    if (CheckValue(pInfo->uOldState) == nNew)
        return;

    m_bUpdating = TRUE;
    // A change on a selected row goes to the whole selection: with five rows selected, ticking one
    // ticks all five. On an unselected row it stays there and the selection is untouched.
    if (GetItemState(pInfo->iItem, LVIS_SELECTED) & LVIS_SELECTED) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            SetCheck(i, nNew);
    } else {
        SetCheck(pInfo->iItem, nNew);
    }
    ::SendMessageA(GetParent(), UWM_CHECKS_CHANGED, 1, 0);
    // Released only after the parent has handled the message, so check changes it makes meanwhile
    // are not reported back to it.
    m_bUpdating = FALSE;
}
