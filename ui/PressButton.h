// CPressButton: a push button that says when a press of it begins (the
// mouse, Space, a mnemonic's BM_CLICK), before it handles the press. Its
// click comes later, and the press itself can change the dialog first: it
// takes the focus, and leaving a field may list another folder. Its owner
// then judges the click against what the user saw when pressing.
#pragma once

#include "framework/AfxWin.h"

#include <functional>

class CPressButton : public CButton {
public:
    std::function<void()> m_onPressBegins;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const bool bBegins = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                             message == BM_CLICK || (message == WM_KEYDOWN && wParam == VK_SPACE);
        if (bBegins && m_onPressBegins)
            m_onPressBegins();
        return CButton::WindowProc(message, wParam, lParam);
    }
};
