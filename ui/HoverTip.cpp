#include "HoverTip.h"

#include <commctrl.h>

namespace {

TOOLINFOA ToolOf(HWND hOwner)
{
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    // Shown and placed by us, not when the tip control sees the mouse rest.
    // Transparent: the tip lies over the rows below the mouse, whose clicks
    // it hands on (its hit test answers HTTRANSPARENT).
    ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    ti.hwnd = hOwner;
    ti.uId = reinterpret_cast<UINT_PTR>(hOwner);
    return ti;
}

} // namespace

BOOL CHoverTip::Create(HWND hOwner)
{
    Destroy();
    m_hOwner = hOwner;
    // Never activated: the owner's window keeps its active title.
    m_hTip = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    if (!m_hTip)
        return FALSE;
    TOOLINFOA ti = ToolOf(m_hOwner);
    ti.lpszText = const_cast<char*>("");
    if (!::SendMessageA(m_hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) {
        Destroy();
        return FALSE;
    }
    // A width limit makes the tip break its text at line ends.
    ::SendMessageA(m_hTip, TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN));
    return TRUE;
}

void CHoverTip::Destroy()
{
    if (m_hTip)
        ::DestroyWindow(m_hTip);
    m_hTip = nullptr;
}

void CHoverTip::TrackMouse()
{
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    // Windows ends hover tracking once it has sent the hover message, so it has to be requested
    // anew.
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hOwner;
    tme.dwHoverTime = HOVER_DEFAULT;
    ::TrackMouseEvent(&tme);
}

void CHoverTip::Show(const CString& strText)
{
    if (!m_hTip || strText.IsEmpty()) {
        Hide();
        return;
    }
    m_strText = strText;
    TOOLINFOA ti = ToolOf(m_hOwner);
    ti.lpszText = const_cast<char*>(m_strText.GetString());
    ::SendMessageA(m_hTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));

    // Below the mouse pointer, as tips show, and inside the screen's work area.
    POINT pt = {};
    ::GetCursorPos(&pt);
    pt.y += ::GetSystemMetrics(SM_CYCURSOR) / 2;
    ::SendMessageA(m_hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageA(m_hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    // Measured only after activation, when the tip has taken the size of its new text.
    RECT rcTip = {};
    ::GetWindowRect(m_hTip, &rcTip);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfoA(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& rcWork = mi.rcWork;
        int x = rcTip.left, y = rcTip.top;
        if (rcTip.right > rcWork.right)
            x -= rcTip.right - rcWork.right;
        // pt.y is already half a cursor below the mouse. With the mouse at 1000, a cursor height
        // of 32 and a tip 60 high, pt.y is 1016 and y becomes 924: the tip ends at 984, 16 above
        // the mouse.
        if (rcTip.bottom > rcWork.bottom) // above the pointer instead
            y = pt.y - ::GetSystemMetrics(SM_CYCURSOR) - (rcTip.bottom - rcTip.top);
        // The left and top limits come last, so a tip larger than the work area still shows its
        // beginning.
        x = x < rcWork.left ? rcWork.left : x;
        y = y < rcWork.top ? rcWork.top : y;
        if (x != rcTip.left || y != rcTip.top)
            ::SendMessageA(m_hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    }
}

void CHoverTip::Hide()
{
    if (!m_hTip || !IsShown())
        return;
    TOOLINFOA ti = ToolOf(m_hOwner);
    ::SendMessageA(m_hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

BOOL CHoverTip::IsShown() const
{
    return m_hTip && ::IsWindowVisible(m_hTip);
}
