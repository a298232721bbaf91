#include "BoxCloser.h"

#include <cstring>

namespace {

std::string TextOf(HWND hWnd)
{
    char buf[512] = "";
    if (hWnd)
        ::GetWindowTextA(hWnd, buf, sizeof(buf));
    return buf;
}

// The box is set up before it is shown: a button counts by its own style.
bool Shown(HWND hBox, int id)
{
    HWND h = ::GetDlgItem(hBox, id);
    return h && (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
}

// A message box is a dialog whose text is the static 0xFFFF.
bool IsMessageBox(HWND hWnd)
{
    char cls[16] = "";
    return hWnd && ::GetClassNameA(hWnd, cls, sizeof(cls)) && !std::strcmp(cls, "#32770") &&
           ::GetDlgItem(hWnd, 0xFFFF);
}

} // namespace

BoxCloser* BoxCloser::s_pThis = nullptr;

BoxCloser::BoxCloser(std::function<void(const ShownBox&)> onShown) : m_onShown(std::move(onShown))
{
    s_pThis = this;
    m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, OnInitDone, nullptr, ::GetCurrentThreadId());
}

BoxCloser::~BoxCloser()
{
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
    s_pThis = nullptr;
}

std::vector<ShownBox> BoxCloser::Take()
{
    std::vector<ShownBox> boxes;
    // Leaves m_boxes empty for the next call; m_handled keeps its handles.
    boxes.swap(m_boxes);
    return boxes;
}

LRESULT CALLBACK BoxCloser::OnInitDone(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* pCall = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    HWND hWnd = pCall->hwnd;
    if (code == HC_ACTION && pCall->message == WM_INITDIALOG && s_pThis && IsMessageBox(hWnd) &&
        s_pThis->m_handled.insert(hWnd).second) {
        ShownBox box;
        box.hBox = hWnd;
        box.caption = TextOf(hWnd);
        box.text = TextOf(::GetDlgItem(hWnd, 0xFFFF));
        box.owner = TextOf(::GetWindow(hWnd, GW_OWNER));
        box.onlyOk = Shown(hWnd, IDOK) && !Shown(hWnd, IDCANCEL) && !Shown(hWnd, IDYES) &&
                     !Shown(hWnd, IDNO);
        s_pThis->m_boxes.push_back(box);
        if (s_pThis->m_onShown)
            s_pThis->m_onShown(box);
        // Taken by the box's own loop once it shows.
        ::PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(s_pThis->m_nAnswer), 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<std::string> CollectMessageBoxes(const std::function<void()>& action)
{
    BoxCloser closer;
    action();
    std::vector<std::string> texts;
    for (const ShownBox& box : closer.Take())
        texts.push_back(box.owner + "|" + box.caption + "|" + box.text);
    return texts;
}
