/*
 * Ties C++ objects to window handles through a window property and a replaced window procedure.
 * StaticWindowProc receives the messages, finds the object by the property and calls its virtual
 * WindowProc; what that leaves to DefWindowProc goes on to the procedure the window had before.
 * The tie ends with the window's last message, or earlier when the object is destroyed first.
 */
#include "Wnd.h"
#include "WinApp.h"

#include <vector>

namespace {
// The window property that leads from a window handle to its CWnd.
const char kWndProp[] = "ORB.CWnd";
} // namespace

CWnd::~CWnd()
{
    // The window outlives the object here, so its property and procedure must stop leading to the
    // object.
    if (m_pfnSuper && m_hWnd)
        UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? static_cast<CWnd*>(::GetPropA(hWnd, kWndProp)) : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // One object holds one window at a time, and a window has one object.
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd))
        return FALSE;
    // The property comes before the procedure: once that is replaced, StaticWindowProc needs the
    // property to find the object.
    if (!::SetPropA(hWnd, kWndProp, this))
        return FALSE;
    m_hWnd = hWnd;
    m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWindowProc)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (hWnd && m_pfnSuper) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        ::RemovePropA(hWnd, kWndProp);
    }
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* pszClassName, const char* pszWindowName,
                    DWORD dwStyle, const RECT& rect, HWND hParentWnd, UINT nID)
{
    // The same parameter carries the control ID of a child window and the menu of any other, so
    // nID is ignored without WS_CHILD.
    HMENU hMenuOrId =
        (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    HWND hWnd = ::CreateWindowExA(dwExStyle, pszClassName, pszWindowName, dwStyle, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  hParentWnd, hMenuOrId, AfxGetInstanceHandle(), nullptr);
    if (!hWnd)
        return FALSE;
    // CreateWindowExA has returned by now: messages sent during creation, such as WM_CREATE, went
    // to the class's own procedure and not to WindowProc.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

// A null source window means screen coordinates. The rectangle is mapped to this window's client
// area as two points, its opposite corners.
void CWnd::GetChildRect(HWND hChild, RECT* pRect) const
{
    ::GetWindowRect(hChild, pRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(pRect), 2);
}

void CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    DWORD dwStyle = GetStyle();
    // A bit in both masks ends up set.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwNew != dwStyle)
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwNew));
}

void CWnd::CenterWindow()
{
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcArea;
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    // A hidden or minimised owner gives no useful place, so the monitor's work area is used.
    if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
        ::GetWindowRect(hOwner, &rcArea);
    else
        rcArea = mi.rcWork;

    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int x = (rcArea.left + rcArea.right) / 2 - cx / 2;
    int y = (rcArea.top + rcArea.bottom) / 2 - cy / 2;
    // Keep the caption reachable on the owner's monitor.
    const RECT& rcWork = mi.rcWork;
    // The far edge is corrected before the near one, so a window too large keeps its top left
    // corner visible: 1200 wide on a work area from 0 to 1000, x becomes -200 and then 0.
    if (x + cx > rcWork.right)
        x = rcWork.right - cx;
    if (x < rcWork.left)
        x = rcWork.left;
    if (y + cy > rcWork.bottom)
        y = rcWork.bottom - cy;
    if (y < rcWork.top)
        y = rcWork.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& rString) const
{
    AfxGetWindowText(m_hWnd, rString);
}

void AfxGetWindowText(HWND hWnd, CString& rString)
{
    int n = ::GetWindowTextLengthA(hWnd);
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    // The length asked for beforehand may exceed the real one, so the count copied here decides.
    n = ::GetWindowTextA(hWnd, buf.data(), n + 1);
    rString = CString(buf.data(), n);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        CWnd* pChild = pHdr ? FromHandlePermanent(pHdr->hwndFrom) : nullptr;
        LRESULT result = 0;
        // The child's object gets its own notification first; FALSE from it passes the message on
        // to the default handling.
        if (pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, &result))
            return result;
        break;
    }
    }
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The earlier procedure must be called through CallWindowProcA, since the stored value may be
    // a special handle and not a plain function address.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

const char* AfxDefaultWndClass()
{
    static const char kName[] = "ZrWnd";
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kName;
    return AfxRegisterClass(&wc) ? kName : nullptr;
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    LRESULT result = 0;
    // No exception may cross the system's call back into us.
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        AfxReportException(e);
    }
    // This is the last message a window gets. WindowProc has already passed it on, and the object
    // is used once more here, so it must not delete itself while handling it.
    if (message == WM_NCDESTROY)
        pWnd->UnsubclassWindow();
    return result;
}
