/*
 * Lays out a dialog's controls again whenever its size changes, and provides a corner grip that
 * resizes the dialog by dragging. OnInitDialog records the template rectangles of the window, its
 * client area and the registered controls; each later layout starts from these. OnSize passes each
 * control through ZrResizedRect, which solves the horizontal and vertical axes separately with the
 * same PlaceSpan. The grip resizes its parent, whose size message then leads back to OnSize.
 * Derived dialogs must fill m_arrControls before the base OnInitDialog runs.
 */
#include "ZrResizingDialog.h"

#include <windowsx.h>

#include <utility>

namespace {

const UINT kSizeGripId = 100;

int Width(const RECT& rc)
{
    return rc.right - rc.left;
}

int Height(const RECT& rc)
{
    return rc.bottom - rc.top;
}

// The edges of a rectangle along one axis: left and right, or top and bottom.
struct CSpan {
    int nLow;
    int nHigh;
    int Size() const { return nHigh - nLow; }
};

CSpan HorizontalSpan(const RECT& rc)
{
    return {rc.left, rc.right};
}

CSpan VerticalSpan(const RECT& rc)
{
    return {rc.top, rc.bottom};
}

// The anchor flags and references of a control along one axis.
struct CAxisRule {
    // Selects the axis, so that PlaceSpan need not know whether it works on left and right or on
    // top and bottom.
    CSpan (*pSpan)(const RECT& rc);
    bool bLow;    // the left or top edge is anchored
    bool bHigh;   // the right or bottom edge is anchored
    bool bCentre; // unreferenced edges follow the client area's centre
    bool bScale;  // the size scales with the client area's
    // For both references 0 means none, and the edge then follows the client area. A reference
    // counts only if its edge is anchored.
    int nLowRef;  // follows this control's high edge
    int nHighRef; // follows this control's low edge
};

// The control's edges along one axis, from its template place, its current
// place and the client area then and now.
CSpan PlaceSpan(const CAxisRule& rule, const RECT& rcInitial, const RECT& rcCurrent,
                const RECT& rcClient, const RECT& rcInitialClient,
                const ZrFindReference& findReference)
{
    const CSpan s0 = rule.pSpan(rcInitial);
    const CSpan c = rule.pSpan(rcClient);
    const CSpan c0 = rule.pSpan(rcInitialClient);
    // An unscaled control keeps the size it has now, not its template size. This matters when only
    // one edge is anchored.
    int nSize = rule.pSpan(rcCurrent).Size();
    // A template size of 100 in a client area grown from 200 to 300 becomes 150. The test avoids a
    // division by zero.
    if (rule.bScale && c0.Size() != 0)
        nSize = s0.Size() * c.Size() / c0.Size();
    // Each half is truncated on its own, so odd widths move centred controls
    // by a truncated half.
    const int nCentreShift = (c.nLow + c.nHigh) / 2 - (c0.nLow + c0.nHigh) / 2;

    // Starting from the template place means that an axis without anchors, or an edge whose
    // reference is not found, stays where the template put it.
    CSpan s = s0;
    RECT refInitial, refCurrent;
    if (rule.bLow) {
        if (rule.nLowRef != 0) {
            // Keeps the template's gap: if the reference's high edge has moved from 50 to 70, this
            // edge moves by 20 as well.
            if (findReference(rule.nLowRef, refInitial, refCurrent))
                s.nLow = s0.nLow + (rule.pSpan(refCurrent).nHigh - rule.pSpan(refInitial).nHigh);
        } else {
            s.nLow = s0.nLow + (rule.bCentre ? nCentreShift : c.nLow - c0.nLow);
        }
        if (!rule.bHigh)
            s.nHigh = s.nLow + nSize;
    }
    // Take a control at 10 to 90 in a client area grown from 100 to 150. With only the high edge
    // anchored it keeps its size of 80 and moves to 60 to 140; with both edges anchored it
    // stretches to 10 to 140.
    if (rule.bHigh) {
        if (rule.nHighRef != 0) {
            if (findReference(rule.nHighRef, refInitial, refCurrent))
                s.nHigh = s0.nHigh + (rule.pSpan(refCurrent).nLow - rule.pSpan(refInitial).nLow);
        } else {
            s.nHigh = s0.nHigh + (rule.bCentre ? nCentreShift : c.nHigh - c0.nHigh);
        }
        if (!rule.bLow)
            s.nLow = s.nHigh - nSize;
    }
    // A client area below the template size makes anchored edges cross.
    if (s.nLow > s.nHigh)
        std::swap(s.nLow, s.nHigh);
    return s;
}

} // namespace

RECT ZrResizedRect(const CZrResizingControl& control, const RECT& rcCurrent, const RECT& rcClient,
                   const RECT& rcInitialClient, const ZrFindReference& findReference)
{
    const int nFlags = control.m_nFlags;
    const CAxisRule across = {&HorizontalSpan,
                              (nFlags & RSZ_LEFT) != 0,
                              (nFlags & RSZ_RIGHT) != 0,
                              (nFlags & RSZ_HCENTER) != 0,
                              (nFlags & RSZ_HSCALE) != 0,
                              control.m_nLeftRef,
                              control.m_nRightRef};
    // Centring exists only across, so the centre flag is fixed to false here.
    const CAxisRule down = {&VerticalSpan,
                            (nFlags & RSZ_TOP) != 0,
                            (nFlags & RSZ_BOTTOM) != 0,
                            false,
                            (nFlags & RSZ_VSCALE) != 0,
                            control.m_nTopRef,
                            control.m_nBottomRef};
    const CSpan x =
        PlaceSpan(across, control.m_rcInitial, rcCurrent, rcClient, rcInitialClient, findReference);
    const CSpan y =
        PlaceSpan(down, control.m_rcInitial, rcCurrent, rcClient, rcInitialClient, findReference);
    return RECT{x.nLow, y.nLow, x.nHigh, y.nHigh};
}

CZrResizingDialog::CZrResizingDialog(UINT nIDTemplate, HWND hParentWnd)
    : CDialog(nIDTemplate, hParentWnd)
{
}

BOOL CZrResizingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Both rectangles must be taken before anything resizes the dialog: the window's becomes the
    // minimum size, the client area's the base of every layout.
    GetWindowRect(&m_rcInitialWindow);
    GetClientRect(&m_rcInitialClient);

    RECT rcEmpty = {};
    m_wndSizeGrip.CreateEx(0, AfxDefaultWndClass(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           rcEmpty, m_hWnd, kSizeGripId);
    PositionSizeGrip(m_wndSizeGrip);

    for (const auto& control : m_arrControls) {
        if (HWND hCtrl = GetDlgItem(control->m_nID))
            GetChildRect(hCtrl, &control->m_rcInitial);
    }
    return TRUE;
}

void CZrResizingDialog::PositionSizeGrip(CWnd& grip)
{
    // The grip has no window until OnInitDialog creates it.
    if (!grip.GetSafeHwnd())
        return;
    RECT rc;
    ::GetClientRect(grip.GetParent(), &rc);
    int cx = ::GetSystemMetrics(SM_CXHSCROLL);
    int cy = ::GetSystemMetrics(SM_CYVSCROLL);
    // Placed at the bottom of the Z order, so that controls overlapping the corner lie above it.
    grip.SetWindowPos(HWND_BOTTOM, rc.right - cx, rc.bottom - cy, cx, cy, SWP_NOACTIVATE);
}

// Gives the template and the present rectangle of a registered control. The present one is read
// from the window, so during a layout it is already the new place if that control was handled
// earlier. FALSE means the control is not registered or has no window.
BOOL CZrResizingDialog::FindReferenceRects(int nID, RECT& rcInitial, RECT& rcCurrent)
{
    for (const auto& control : m_arrControls) {
        if (control->m_nID != nID)
            continue;
        HWND hCtrl = GetDlgItem(nID);
        if (!hCtrl)
            return FALSE;
        rcInitial = control->m_rcInitial;
        GetChildRect(hCtrl, &rcCurrent);
        return TRUE;
    }
    return FALSE;
}

LRESULT CZrResizingDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        LRESULT result = DefWindowProc(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_GETMINMAXINFO: {
        LRESULT result = DefWindowProc(message, wParam, lParam);
        // Runs after the default handling so that the minimum set here is the one that stays.
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return result;
    }
    case WM_MOUSEMOVE:
        // While the grip is dragged it holds the capture, and its sizing cursor is left alone.
        if (!::GetCapture())
            ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CZrResizingDialog::OnSize()
{
    // Size messages can arrive before the controls are created; the first registered control
    // stands for all of them here.
    if (m_arrControls.empty() || !GetDlgItem(m_arrControls.front()->m_nID))
        return;
    PositionSizeGrip(m_wndSizeGrip);

    RECT rcClient;
    GetClientRect(&rcClient);
    ZrFindReference findReference = [this](int nID, RECT& rcInitial, RECT& rcCurrent) {
        return FindReferenceRects(nID, rcInitial, rcCurrent);
    };
    // Controls are placed in the order of registration. One that refers to another must be
    // registered after it, or it would follow the other's old place.
    for (const auto& control : m_arrControls) {
        HWND hCtrl = GetDlgItem(control->m_nID);
        if (!hCtrl)
            continue;
        // Keeps a control from painting over siblings that overlap it.
        LONG_PTR style = ::GetWindowLongPtrA(hCtrl, GWL_STYLE);
        ::SetWindowLongPtrA(hCtrl, GWL_STYLE, style | WS_CLIPSIBLINGS);
        RECT rcCurrent;
        GetChildRect(hCtrl, &rcCurrent);
        RECT rc = ZrResizedRect(*control, rcCurrent, rcClient, m_rcInitialClient, findReference);
        ::MoveWindow(hCtrl, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        ::UpdateWindow(hCtrl);
    }
}

void CZrResizingDialog::OnGetMinMaxInfo(MINMAXINFO* pMMI)
{
    const RECT& rc = m_rcInitialWindow;
    // All zeros means that OnInitDialog has not recorded the size yet, so the system's minimum
    // stays.
    if (rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0)
        return;
    pMMI->ptMinTrackSize.x = Width(rc);
    pMMI->ptMinTrackSize.y = Height(rc);
}

LRESULT CZrSizeGripWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN: {
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENWSE));
        ::SetCapture(m_hWnd);
        m_bDragging = TRUE;
        LRESULT result = DefWindowProc(message, wParam, lParam);
        // The signed macros matter: with the mouse captured, the pointer can be left of or above
        // the grip, which gives negative coordinates.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_hWnd, &pt);
        // Kept in screen coordinates, because the grip itself moves with the corner and its client
        // coordinates shift during the drag.
        m_ptDragStart = pt;
        RECT rc;
        ::GetWindowRect(GetParent(), &rc);
        m_sizeDragStart = SIZE{rc.right - rc.left, rc.bottom - rc.top};
        return result;
    }
    case WM_MOUSEMOVE: {
        LRESULT result = DefWindowProc(message, wParam, lParam);
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENWSE));
        if (m_bDragging)
            ResizeParent(lParam);
        return result;
    }
    case WM_LBUTTONUP: {
        LRESULT result = DefWindowProc(message, wParam, lParam);
        // ReleaseCapture sends WM_CAPTURECHANGED, which already clears the flag. The final resize
        // therefore depends on this earlier test and not on the flag afterwards.
        if (m_bDragging) {
            ::ReleaseCapture();
            m_bDragging = FALSE;
            ResizeParent(lParam);
        }
        return result;
    }
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag (a message box, Alt+Tab) ends the drag.
        m_bDragging = FALSE;
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CZrSizeGripWnd::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    GetClientRect(&rc);
    ::DrawFrameControl(hDC, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    ::EndPaint(m_hWnd, &ps);
}

// The new size is the size at the start plus the pointer's whole travel: 400 wide, dragged from x
// 900 to 930, gives 430. Counting from the start keeps errors from adding up over the moves.
void CZrSizeGripWnd::ResizeParent(LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &pt);
    ::SetWindowPos(GetParent(), nullptr, 0, 0, m_sizeDragStart.cx + pt.x - m_ptDragStart.x,
                   m_sizeDragStart.cy + pt.y - m_ptDragStart.y,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
