// CZrResizingDialog: a dialog whose registered controls follow its edges as
// the user resizes it, with a size grip and its created size as the minimum.
#pragma once

#include "framework/AfxWin.h"

#include <functional>
#include <memory>
#include <vector>

// Anchor flags of a registered control, combined with |.
constexpr int RSZ_LEFT = 1;     // left edge keeps its distance to the left (or the reference)
constexpr int RSZ_RIGHT = 2;    // right edge keeps its distance to the right (or the reference)
constexpr int RSZ_TOP = 4;      // top edge keeps its distance to the top (or the reference)
constexpr int RSZ_BOTTOM = 8;   // bottom edge keeps its distance to the bottom (or the reference)
constexpr int RSZ_HCENTER = 16; // unreferenced horizontal edges follow the client area's centre
constexpr int RSZ_HSCALE = 32;  // width scales with the client width
constexpr int RSZ_VSCALE = 64;  // height scales with the client height

class CZrResizingControl : public CObject {
public:
    CZrResizingControl(int nID, int nFlags) : m_nID(nID), m_nFlags(nFlags) {}

    int m_nID;
    RECT m_rcInitial = {}; // template place in client coordinates
    int m_nFlags;
    int m_nLeftRef = 0;   // follows this control's right edge
    int m_nRightRef = 0;  // follows this control's left edge
    int m_nTopRef = 0;    // follows this control's bottom edge
    int m_nBottomRef = 0; // follows this control's top edge
};

class CZrSizeGripWnd : public CWnd {
public:
    BOOL m_bDragging = FALSE;
    POINT m_ptDragStart = {};  // screen coordinates
    SIZE m_sizeDragStart = {}; // parent's outer size

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void ResizeParent(LPARAM lParam);
};

// A reference control's template and current rectangles; FALSE when no
// control of that id is registered.
using ZrFindReference = std::function<BOOL(int nID, RECT& rcInitial, RECT& rcCurrent)>;

// Where a control goes for the client area rcClient, given its current
// rectangle; free of windows so the rules can be checked on their own.
RECT ZrResizedRect(const CZrResizingControl& control, const RECT& rcCurrent, const RECT& rcClient,
                   const RECT& rcInitialClient, const ZrFindReference& findReference);

class CZrResizingDialog : public CDialog {
public:
    CZrResizingDialog(UINT nIDTemplate, HWND hParentWnd);

    void PositionSizeGrip(CWnd& grip);
    // The registered control's template and current rectangles.
    BOOL FindReferenceRects(int nID, RECT& rcInitial, RECT& rcCurrent);
    // Every registered control, for a test that checks each one's place.
    const std::vector<std::unique_ptr<CZrResizingControl>>& GetControls() const
    {
        return m_arrControls;
    }

protected:
    // Derived dialogs register their controls before calling this.
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize();
    void OnGetMinMaxInfo(MINMAXINFO* pMMI);

    CZrSizeGripWnd m_wndSizeGrip;
    std::vector<std::unique_ptr<CZrResizingControl>> m_arrControls; // owned
    RECT m_rcInitialWindow = {};
    RECT m_rcInitialClient = {};
};
