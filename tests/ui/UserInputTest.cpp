// The dialog worked with the system's own mouse and keyboard input
// (SendInput), which reaches it as a user's does: queued while the dialog is
// busy, routed by the dialog manager, turned into double-clicks. In a prefix
// of its own, so that no other program's window lies over the dialog.

#include "UiHarness.h"
#include "resource.h"
#include "tests/support/StandInHost.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The dialog's modal loop as DialogBox runs it: the message filter (the
// dialog's PreTranslateMessage), the dialog's keys, then dispatch; until
// done() holds with no input left in the queue.
bool PumpAsDialogUntil(HWND hDlg, const std::function<bool()>& done, DWORD timeoutMs = 30000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (::CallMsgFilterA(&msg, MSGF_DIALOGBOX))
                continue;
            if (::IsWindow(hDlg) && ::IsDialogMessageA(hDlg, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (HIWORD(::GetQueueStatus(QS_INPUT)) == 0 && done())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

INPUT Key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

INPUT Button(bool up)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    return in;
}

void Send(std::vector<INPUT> inputs)
{
    ASSERT_EQ(inputs.size(),
              ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)));
}

// Clicks in the middle of a control, as many times as asked, all at once.
void Click(HWND hCtrl, int nClicks)
{
    RECT rc;
    ::GetWindowRect(hCtrl, &rc);
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ASSERT_TRUE(::SetCursorPos(pt.x, pt.y));
    ASSERT_EQ(hCtrl, ::WindowFromPoint(pt)) << "another window lies over the control";
    std::vector<INPUT> inputs;
    for (int i = 0; i < nClicks; ++i) {
        inputs.push_back(Button(false));
        inputs.push_back(Button(true));
    }
    Send(inputs);
}

void Type(const std::string& text)
{
    std::vector<INPUT> inputs;
    for (char c : text) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = static_cast<unsigned char>(c);
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    Send(inputs);
}

// The dialog in front, where the keyboard's input goes.
void BringToFront(HWND hDlg)
{
    ::SetForegroundWindow(hDlg);
    ASSERT_TRUE(PumpAsDialogUntil(
        hDlg, [&] { return ::GetForegroundWindow() == hDlg; }, 10000))
        << "the dialog did not come to the front";
}

int ItemCount(HWND hDlg)
{
    return static_cast<int>(::SendDlgItemMessageA(hDlg, IDC_MEAS_LIST, LVM_GETITEMCOUNT, 0, 0));
}

} // namespace

using UserInput = UiTest;

// A second press that comes while the run holds the dialog is dropped with
// the run's end: three ticked measurements are handed over once.
TEST_F(UserInput, DoubleClickOrTwoKeyPressesOnImportAreOneRun)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (const char* name : {"A.orb6", "B.orb6", "C.orb6"})
        WriteSmallMeas(f, name, false);
    const Strings once = {"5",  "26 ok", "2",     "27", "22", "26 ok", "2",
                          "27", "22",    "26 ok", "2",  "27", "22",    "4"};
    struct Case {
        const char* name;
        bool mouse;
    } cases[] = {{"a double-click", true}, {"Space twice on the button", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetHandOvers();
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunImportDialog(dlg, f, [&](HWND hDlg) {
            BringToFront(hDlg);
            HWND hButton = ::GetDlgItem(hDlg, IDC_IMPORT);
            ASSERT_TRUE(::IsWindowEnabled(hButton));
            if (c.mouse) {
                Click(hButton, 2);
            } else {
                ::SetFocus(hButton);
                Send({Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_SPACE, false),
                      Key(VK_SPACE, true)});
            }
            EXPECT_TRUE(PumpAsDialogUntil(hDlg, [&] {
                const Strings got = host.Commands();
                return !got.empty() && got.back() == "4";
            })) << "the run did not end";
        });
        EXPECT_EQ(once, host.Commands());
    }
}

// Typing a folder and pressing Alt+I at once lists the folder typed (the
// user has not seen its measurements: none is imported); the dialog keeps
// the keyboard's focus, so Escape closes it.
TEST_F(UserInput, TypedFolderThenAltIListsItAndEscapeStillCloses)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), b = SubFolder(temp, "B");
    WriteSmallMeas(a, "a1.orb6", false);
    for (const char* name : {"b1.orb6", "b2.orb6", "b3.orb6"})
        WriteSmallMeas(b, name, false);

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    bool bEnded = false;
    const INT_PTR result = RunImportDialog(dlg, a, [&](HWND hDlg) {
        BringToFront(hDlg);
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        HWND hEdit = ::FindWindowExA(hCombo, nullptr, "Edit", nullptr);
        ASSERT_NE(nullptr, hEdit);
        Click(hEdit, 1);
        ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return ::GetFocus() == hEdit; }));
        ::SetWindowTextA(hEdit, "");
        Type(b);
        ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return WindowText(hEdit) == b; }));

        BoxCloser closer;
        Send({Key(VK_MENU, false), Key('I', false), Key('I', true), Key(VK_MENU, true)});
        EXPECT_TRUE(PumpAsDialogUntil(hDlg, [&] { return ItemCount(hDlg) == 3; }))
            << "the folder typed was not listed";
        EXPECT_TRUE(closer.Take().empty()) << "a run began on a list the user had not seen";
        HWND hFocus = ::GetFocus();
        EXPECT_TRUE(hFocus && ::IsChild(hDlg, hFocus) && ::IsWindowEnabled(hFocus))
            << "the focus is on " << hFocus;

        Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
        bEnded = PumpAsDialogUntil(
            hDlg, [&] { return !::IsWindowVisible(hDlg); }, 10000);
        EXPECT_TRUE(bEnded) << "Escape did not close the dialog";
    });
    EXPECT_EQ(IDCANCEL, result);
}
