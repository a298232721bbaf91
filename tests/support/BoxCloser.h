// Closes every message box this thread shows with OK, from a hook on the
// thread's window procedures: a box is read once it has set itself up, so
// nobody has to poll for it. Not on its activation: a box shown while
// another program is in front may never be activated, and when a box ends,
// Wine activates the next window in line from the box's thread, also another
// program's box, and asks that thread's activation hook about it.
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
    // The button that closes the boxes from now on (OK unless told).
    void AnswerWith(int nID) { m_nAnswer = nID; }
    // The boxes shown since the last call.
    std::vector<ShownBox> Take();

private:
    static LRESULT CALLBACK OnInitDone(int code, WPARAM wParam, LPARAM lParam);

    static BoxCloser* s_pThis; // one closer at a time
    HHOOK m_hHook = nullptr;
    std::function<void(const ShownBox&)> m_onShown;
    int m_nAnswer = IDOK;
    std::vector<ShownBox> m_boxes;
    std::set<HWND> m_handled;
};

// Message boxes shown while action runs, closed with OK; their texts as
// "owner|caption|text".
std::vector<std::string> CollectMessageBoxes(const std::function<void()>& action);
