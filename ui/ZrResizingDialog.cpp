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

} // namespace

RECT ZrResizedRect(const CZrResizingControl& control, const RECT& rcCurrent, const RECT& rcClient,
                   const RECT& rcInitialClient, const ZrFindReference& findReference)
{
    const RECT& r0 = control.m_rcInitial;
    const RECT& c = rcClient;
    const RECT& c0 = rcInitialClient;
    const int nFlags = control.m_nFlags;

    int w = Width(rcCurrent);
    if ((nFlags & RSZ_HSCALE) && Width(c0) != 0)
        w = Width(r0) * Width(c) / Width(c0);
    int h = Height(rcCurrent);
    if ((nFlags & RSZ_VSCALE) && Height(c0) != 0)
        h = Height(r0) * Height(c) / Height(c0);

    RECT refInitial, refCurrent;
    // Each half is truncated on its own, so odd widths move centred controls
    // by a truncated half.
    const int nCentreShift = (c.left + c.right) / 2 - (c0.left + c0.right) / 2;
    int l = r0.left, t = r0.top, r = r0.right, b = r0.bottom;

    if (nFlags & RSZ_LEFT) {
        if (control.m_nLeftRef != 0) {
            if (findReference(control.m_nLeftRef, refInitial, refCurrent))
                l = r0.left + (refCurrent.right - refInitial.right);
        } else if (nFlags & RSZ_HCENTER) {
            l = r0.left + nCentreShift;
        } else {
            l = r0.left + (c.left - c0.left);
        }
        if (!(nFlags & RSZ_RIGHT))
            r = l + w;
    }
    if (nFlags & RSZ_RIGHT) {
        if (control.m_nRightRef != 0) {
            if (findReference(control.m_nRightRef, refInitial, refCurrent))
                r = r0.right + (refCurrent.left - refInitial.left);
        } else if (nFlags & RSZ_HCENTER) {
            r = r0.right + nCentreShift;
        } else {
            r = r0.right + (c.right - c0.right);
        }
        if (!(nFlags & RSZ_LEFT))
            l = r - w;
    }
    if (nFlags & RSZ_TOP) {
        if (control.m_nTopRef != 0) {
            if (findReference(control.m_nTopRef, refInitial, refCurrent))
                t = r0.top + (refCurrent.bottom - refInitial.bottom);
        } else {
            t = r0.top + (c.top - c0.top);
        }
        if (!(nFlags & RSZ_BOTTOM))
            b = t + h;
    }
    if (nFlags & RSZ_BOTTOM) {
        if (control.m_nBottomRef != 0) {
            if (findReference(control.m_nBottomRef, refInitial, refCurrent))
                b = r0.bottom + (refCurrent.top - refInitial.top);
        } else {
            b = r0.bottom + (c.bottom - c0.bottom);
        }
        if (!(nFlags & RSZ_TOP))
            t = b - h;
    }
    // A client area below the template size makes anchored edges cross.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return RECT{l, t, r, b};
}

CZrResizingDialog::CZrResizingDialog(UINT nIDTemplate, HWND hParentWnd)
    : CDialog(nIDTemplate, hParentWnd)
{
}

BOOL CZrResizingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPCHILDREN);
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
    if (!grip.GetSafeHwnd())
        return;
    RECT rc;
    ::GetClientRect(grip.GetParent(), &rc);
    int cx = ::GetSystemMetrics(SM_CXHSCROLL);
    int cy = ::GetSystemMetrics(SM_CYVSCROLL);
    grip.SetWindowPos(HWND_BOTTOM, rc.right - cx, rc.bottom - cy, cx, cy, SWP_NOACTIVATE);
}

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
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return result;
    }
    case WM_MOUSEMOVE:
        if (!::GetCapture())
            ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CZrResizingDialog::OnSize()
{
    if (m_arrControls.empty() || !GetDlgItem(m_arrControls.front()->m_nID))
        return;
    PositionSizeGrip(m_wndSizeGrip);

    RECT rcClient;
    GetClientRect(&rcClient);
    ZrFindReference findReference = [this](int nID, RECT& rcInitial, RECT& rcCurrent) {
        return FindReferenceRects(nID, rcInitial, rcCurrent);
    };
    for (const auto& control : m_arrControls) {
        HWND hCtrl = GetDlgItem(control->m_nID);
        if (!hCtrl)
            continue;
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
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_hWnd, &pt);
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
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    GetClientRect(&rc);
    ::DrawFrameControl(hDC, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    ::EndPaint(m_hWnd, &ps);
}

void CZrSizeGripWnd::ResizeParent(LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &pt);
    ::SetWindowPos(GetParent(), nullptr, 0, 0, m_sizeDragStart.cx + pt.x - m_ptDragStart.x,
                   m_sizeDragStart.cy + pt.y - m_ptDragStart.y,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
