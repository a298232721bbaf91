#include "StoredSize.h"

#include "settings/ZrProfile.h"

#include <algorithm>

void RestoreWindowSize(CWnd& wnd, const char* pszSection)
{
    RECT rc;
    wnd.GetWindowRect(&rc);
    const int w0 = rc.right - rc.left, h0 = rc.bottom - rc.top;
    const int w = std::max(ProfileReadInt(pszSection, "Width", w0), w0);
    const int h = std::max(ProfileReadInt(pszSection, "Height", h0), h0);
    // Narrower by one first: an unchanged size would send no size message.
    const UINT nFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    wnd.SetWindowPos(nullptr, 0, 0, w - 1, h, nFlags);
    wnd.SetWindowPos(nullptr, 0, 0, w, h, nFlags);
    wnd.CenterWindow();
}

void StoreWindowSize(const CWnd& wnd, const char* pszSection)
{
    RECT rc;
    wnd.GetWindowRect(&rc);
    ProfileWriteInt(pszSection, "Width", rc.right - rc.left);
    ProfileWriteInt(pszSection, "Height", rc.bottom - rc.top);
}
