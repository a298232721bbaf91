// Closes every message box this thread shows with OK, from a hook on the
// thread: a box announces itself when it is activated, so nobody has to
// poll for it. Other threads' and programs' boxes are left alone.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ShownBox {
    ShownBox() = default;
    ShownBox(std::string strCaption, std::string strText)
        : caption(std::move(strCaption)), text(std::move(strText))
    {
    }

    std::string caption;
    std::string text;
    std::string owner;   // the text of the window that owns it
    bool onlyOk = false; // no other button than OK
    HWND hBox = nullptr;
};

// Boxes are the same when they say the same; who owns them is asked apart.
inline bool operator==(const ShownBox& a, const ShownBox& b)
{
    return a.caption == b.caption && a.text == b.text;
}

inline std::ostream& operator<<(std::ostream& os, const ShownBox& box)
{
    return os << box.hBox << " [" << box.caption << "] " << box.text;
}

class BoxCloser {
public:
    // onShown, when given, hears of each box as it comes.
    explicit BoxCloser(std::function<void(const ShownBox&)> onShown = nullptr);
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    bool Hooked() const { return m_hHook != nullptr; }
    // The boxes shown since the last call.
    std::vector<ShownBox> Take();

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);

    static BoxCloser* s_pThis; // one closer at a time
    HHOOK m_hHook = nullptr;
    std::function<void(const ShownBox&)> m_onShown;
    std::vector<ShownBox> m_boxes;
    std::set<HWND> m_handled;
};
