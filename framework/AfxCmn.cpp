/*
 * Holds the control wrappers that need a buffer or a filled-in structure for their message. Each
 * structure lives on the stack for one SendMessage call, which returns only after the control has
 * handled it.
 */
#include "AfxCmn.h"

#include <vector>

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    LRESULT n = SendMessage(CB_GETLBTEXTLEN, nIndex);
    if (n == CB_ERR) {
        rString.Empty();
        return;
    }
    // CB_GETLBTEXTLEN leaves out the terminator: a text of 5 characters needs 6 bytes.
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    n = SendMessage(CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(buf.data()));
    rString = n == CB_ERR ? CString() : CString(buf.data(), static_cast<int>(n));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    // The zeroed structure makes the result 0 when the control does not know nItem.
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    // LVM_SETITEMSTATE takes the item from wParam and reads just these two fields, so no mask is
    // needed.
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertColumn(int nCol, const char* pszHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = nFormat;
    col.cx = nWidth;
    col.pszText = const_cast<char*>(pszHeading);
    col.iSubItem = nSubItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, nCol, reinterpret_cast<LPARAM>(&col)));
}
