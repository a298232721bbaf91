// CBusyScope: a long step on the window's thread (a press of Import, its
// questions and its run). Its flag is set while it lasts, however it ends;
// at its end the mouse and keyboard input that waited meanwhile is dropped,
// as a modal loop would have dropped it: the user aimed it at a window that
// has moved on since (the second click of a double-click would start the
// step again).
#pragma once

#include <windows.h>

class CBusyScope {
public:
    explicit CBusyScope(bool& bBusy) : m_bBusy(bBusy) { m_bBusy = true; }
    ~CBusyScope()
    {
        m_bBusy = false;
        DiscardQueuedInput();
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

    static void DiscardQueuedInput()
    {
        const UINT ranges[][2] = {{WM_KEYFIRST, WM_KEYLAST},
                                  {WM_MOUSEFIRST, WM_MOUSELAST},
                                  {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
        MSG msg;
        for (const auto& range : ranges)
            while (::PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE)) {
            }
    }

private:
    bool& m_bBusy; // the window's
};
