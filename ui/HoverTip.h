// CHoverTip: a tip window beside the mouse where it rests over a window.
// The window forwards its mouse messages; where the mouse rests it asks the
// window for the text, and the tip goes when the mouse moves to another spot
// of the window's choosing, is pressed or leaves.
#pragma once

#include "framework/AfxString.h"

#include <windows.h>

class CHoverTip {
public:
    CHoverTip() = default;
    CHoverTip(const CHoverTip&) = delete;
    CHoverTip& operator=(const CHoverTip&) = delete;
    ~CHoverTip() { Destroy(); }

    // The tip's window, owned here, for the window hOwner; FALSE if Windows
    // refuses it (the owner then works without tips).
    BOOL Create(HWND hOwner);
    void Destroy();

    // Asks for WM_MOUSEHOVER and WM_MOUSELEAVE again: call at every
    // WM_MOUSEMOVE of the owner.
    void TrackMouse();
    // Shows strText below the mouse's position; an empty text hides the tip.
    void Show(const CString& strText);
    void Hide();

    BOOL IsShown() const;
    HWND GetSafeHwnd() const { return m_hTip; }

private:
    HWND m_hOwner = nullptr; // not owned
    HWND m_hTip = nullptr;   // owned
    CString m_strText;       // the tip reads it while it shows
};
