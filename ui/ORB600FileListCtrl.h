// CORB600FileListCtrl: the measurement list. Shows the records of a listed
// folder, one row per record in six columns, sorts by a clicked column and
// lets the user tick measurements. The folder and its records belong to
// whoever hands them over (the dialog); the list only shows them.
#pragma once

#include "HoverTip.h"
#include "framework/AfxWin.h"
#include "framework/Bitmap.h"
#include "meas/ORB600Folder.h"
#include "meas/ORB600HandOvers.h"
#include "meas/ORB600ListOrder.h"

#include <vector>

// Sent to the parent after every change of check marks (wParam 1).
constexpr UINT UWM_CHECKS_CHANGED = WM_USER + 11;
// Sent to the parent after a click on a heading sorted the list anew:
// wParam the sort column, lParam 1 ascending or 0 descending.
constexpr UINT UWM_SORT_CHANGED = WM_USER + 12;

class CORB600FileListCtrl : public CListCtrl {
public:
    CORB600FileListCtrl();

    // Columns, check boxes, the sort order given and its arrow.
    void InitColumns(int nSortColumn, BOOL bSortAscending);
    // Shows the records of the folder, unticked, in the sort order. The
    // folder must stay as it is while it shows: until the next SetFolder or
    // the end of the window.
    void SetFolder(const CORB600Folder& folder);
    void SetFolder(const CORB600Folder&&) = delete;
    const CORB600Folder& GetFolder() const { return *m_pFolder; }
    // The hand-overs by which rows are marked as imported (grey text, and a
    // line in the row's tip); null for none. The caller's, kept as long as
    // the folder; RedrawItems shows a change.
    void SetHandOvers(const CORB600HandOvers* pHandOvers);
    // When the record was handed over, 0 for never (or no hand-overs given).
    int64_t HandedOverAt(int nRecord) const;
    void SortByColumn(int nColumn);
    // Record indexes of the ticked items, top to bottom.
    void GetCheckedRecords(std::vector<int>& arrRecords) const;

    // A record's raw signal file found by the scan went since (an import
    // found it no longer there): its row says so until the next SetFolder.
    void SetRawGone(int nRecord);
    // The record's raw state as the row shows it.
    ORB600RawState GetRawState(int nRecord) const;

    // The text of a cell; empty for a record index outside the folder.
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
    LRESULT OnCustomDraw(const NMLVCUSTOMDRAW* pDraw);
    void OnSize();
    void LoadSortArrows();
    void UpdateSortArrows(int nNew, int nOld);
    int ColumnWidth(int nColumn) const;
    int CompareRecords(int nA, int nB) const;
    static int CALLBACK CompareItems(LPARAM lParamA, LPARAM lParamB, LPARAM pCtrl);

    const CORB600Folder* m_pFolder;                 // the caller's, never null
    const CORB600HandOvers* m_pHandOvers = nullptr; // the caller's
    std::vector<bool> m_arrRawGone;                 // by record index
    int m_nSortColumn = static_cast<int>(kORB600DefaultSortColumn);
    BOOL m_bSortAscending = kORB600DefaultSortAscending;
    CString m_strItemText;    // the list reads it before the next request
    BOOL m_bUpdating = FALSE; // set while this control changes check marks itself
    CHoverTip m_rowTip;
    int m_nTipItem = -1; // the row whose tip shows
    // The header's items show these, and must lose them before they go.
    CBitmap m_arrowUp;
    CBitmap m_arrowDown;
};
