// Wrappers of the standard and common controls the dialog uses: each method
// sends one message. A wrapper never destroys its control.
#pragma once

#include "Wnd.h"

#include <commctrl.h>

// Check values are those of the button messages: 0 clear, 1 ticked, 2 undetermined in a
// three-state box.
class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
};

// Positions count from 0. CB_ERR, which is -1, stands for a bad index and, from GetCurSel, for no
// selection.
class CComboBox : public CWnd {
public:
    // Attributes
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An nSelect of -1 clears the selection and returns CB_ERR although nothing failed. The parent
    // gets no CBN_SELCHANGE for a selection made this way.
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, nSelect)); }
    // Item data of -1 cannot be told from the CB_ERR of a bad index.
    DWORD_PTR GetItemData(int nIndex) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, nIndex));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, nIndex, dwItemData));
    }
    // Empty for an index outside the list.
    void GetLBText(int nIndex, CString& rString) const;

    // Operations
    int AddString(const char* pszString)
    {
        // The result is the position the item received, which in a sorted box need not be the
        // last.
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszString)));
    }
    // Does not sort, even in a box with the sort style; an nIndex of -1 appends.
    int InsertString(int nIndex, const char* pszString)
    {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(pszString)));
    }
    // Returns the number of items left. Later items move down by one, so a loop that deletes
    // several should run from the end.
    int DeleteString(int nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // Whole-text search, letter case aside, after nStartAfter (-1: from the top).
    int FindStringExact(int nStartAfter, const char* pszString) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nStartAfter),
                                            reinterpret_cast<LPARAM>(pszString)));
    }
};

class CProgressCtrl : public CWnd {
public:
    // PBM_SETRANGE32 carries both limits as full 32-bit values, where PBM_SETRANGE would cut them
    // to 16 bits.
    void SetRange(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, nLower, nUpper); }
    // Returns the position before the change; a value outside the range is moved to the nearest
    // limit.
    int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, nPos)); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, nStep)); }
    // Past the upper end the position starts again from the lower one.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CListCtrl : public CWnd {
public:
    // Attributes
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    DWORD_PTR GetItemData(int nItem) const;
    // Bits outside nMask come back as 0.
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, nItem, nMask));
    }
    // Changes only the bits in nMask; an nItem of -1 applies the change to all items.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    DWORD GetExtendedStyle() const
    {
        return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
    }
    // The zero in wParam means no mask, so dwExStyle replaces the whole extended style. To add one
    // style, combine it with GetExtendedStyle() first.
    void SetExtendedStyle(DWORD dwExStyle)
    {
        SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwExStyle);
    }
    HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }
    // The caller sets pColumn->mask beforehand, and for the text also a buffer and its size.
    BOOL GetColumn(int nCol, LVCOLUMNA* pColumn) const
    {
        return static_cast<BOOL>(
            SendMessage(LVM_GETCOLUMNA, nCol, reinterpret_cast<LPARAM>(pColumn)));
    }
    // -1 when there is none.
    int GetNextItem(int nItem, int nFlags) const
    {
        // The search begins after nItem, which is itself left out; -1 begins with the first item.
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0)));
    }
    // The state image index of an item state: 0 none, 1 clear check box,
    // 2 ticked.
    static UINT StateImage(UINT nState) { return (nState & LVIS_STATEIMAGEMASK) >> 12; }
    // 1 ticked, 0 clear or without a check box.
    static int CheckValue(UINT nState)
    {
        // Image 2 gives 1 and image 1 gives 0; image 0, no check box, would give -1 and is raised
        // to 0.
        const int n = static_cast<int>(StateImage(nState)) - 1;
        return n < 0 ? 0 : n;
    }
    UINT GetStateImage(int nItem) const
    {
        return StateImage(GetItemState(nItem, LVIS_STATEIMAGEMASK));
    }
    // State images count from 1: an nCheck of 1 becomes image 2, which is 0x2000 in the state
    // bits. The mask leaves selection and focus as they are.
    BOOL SetCheck(int nItem, int nCheck)
    {
        return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(nCheck + 1), LVIS_STATEIMAGEMASK);
    }

    // Operations
    int InsertItem(const LVITEMA* pItem)
    {
        // Returns the new item's index, or -1. In a sorted list it can differ from pItem->iItem.
        return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int InsertColumn(int nCol, const char* pszHeading, int nFormat, int nWidth, int nSubItem);
    BOOL SetColumnWidth(int nCol, int cx)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)));
    }
    // The comparison gets the two items' data and dwData.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        // The comparison runs inside this call, so whatever dwData points to need not outlive it.
        return static_cast<BOOL>(
            SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
    }
};
