// CORB600FileListCtrl: the measurement list. Owns the records of the current
// folder, shows one row per record in six columns, sorts by a clicked column
// and lets the user tick measurements.
#pragma once

#include "HoverTip.h"
#include "framework/AfxWin.h"
#include "meas/ORB600Json.h"

#include <vector>

// Sent to the parent after every change of check marks (wParam 1).
constexpr UINT UWM_CHECKS_CHANGED = WM_USER + 11;

class CORB600FileListCtrl : public CListCtrl {
public:
    CORB600FileListCtrl() = default;

    // Columns, check boxes, the stored sort order and its arrow.
    void InitColumns();
    // Replaces the records with those of the folder and rebuilds the list.
    void ScanFolder(CProgressCtrl& progress, const CString& strFolder);
    // Ends a scan that runs (it waits for a box) when the box closes; the
    // records it took stay, the list is not rebuilt. Another scan does the same.
    void CancelScan() { ++m_nScan; }
    // Rebuilds the items from the records, unticked, and sorts them.
    void FillList();
    void SortByColumn(int nColumn);
    // Record indexes of the ticked items, top to bottom.
    void GetCheckedRecords(std::vector<int>& arrRecords) const;

    int GetRecordCount() const { return static_cast<int>(m_arrRecords.size()); }
    // Null for an index outside the records.
    const CORB600Json* GetRecord(int nIndex) const;
    // The text of a cell; empty for a record index outside the records.
    CString GetCellText(int nRecord, int nColumn) const;
    // Every cell of a row under its heading, one a line, so that a cell cut
    // at the column's width can be read whole; empty for a row outside the list.
    // Shown where the mouse rests on a row.
    CString GetRowTip(int nItem) const;
    // The window of that tip; null until the list has columns.
    HWND GetRowTipWindow() const { return m_rowTip.GetSafeHwnd(); }

    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bSortAscending; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnItemChanged(const NMLISTVIEW* pInfo);
    void OnGetDispInfo(NMLVDISPINFOA* pInfo);
    // The row under a mouse message's point; -1 for none.
    int ItemAt(LPARAM lParam);
    void HideRowTip();
    void OnKeyDown(const NMLVKEYDOWN* pInfo);
    void OnSize();
    void UpdateSortArrows(int nNew, int nOld);
    void DeleteSortArrows();
    int ColumnWidth(int nColumn) const;
    int CompareRecords(int nA, int nB) const;
    static int CALLBACK CompareItems(LPARAM lParamA, LPARAM lParamB, LPARAM pCtrl);

    CORB600JsonArray m_arrRecords;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = FALSE;
    CString m_strItemText; // the list reads it before the next request
    const char* m_pszSection = "MeasList";
    BOOL m_bUpdating = FALSE; // set while this control changes check marks itself
    CHoverTip m_rowTip;
    int m_nTipItem = -1;  // the row whose tip shows
    unsigned m_nScan = 0; // scans begun and cancelled: a scan that sees another ends
};
