// The dialog worked with the system's own mouse and keyboard input
// (SendInput), which reaches it as a user's does: queued while the dialog is
// busy, routed by the dialog manager, turned into double-clicks. In a prefix
// of its own, so that no other program's window lies over the dialog.

#include "UiHarness.h"
#include "resource.h"
#include "settings/ZrProfile.h"
#include "tests/support/StandInHost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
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

// Counts the scans the dialog begins: each sets the progress bar's range
// first. No import may run meanwhile, whose progress sets it too.
class ScanCounter {
public:
    explicit ScanCounter(HWND hDlg)
    {
        s_hProgress = ::GetDlgItem(hDlg, IDC_PROGRESS);
        s_nBegun = 0;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &OnCall, nullptr, ::GetCurrentThreadId());
        EXPECT_NE(nullptr, m_hHook);
    }
    ~ScanCounter()
    {
        if (m_hHook)
            ::UnhookWindowsHookEx(m_hHook);
    }
    ScanCounter(const ScanCounter&) = delete;
    ScanCounter& operator=(const ScanCounter&) = delete;

    int Begun() const { return s_nBegun; }

private:
    static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* pCall = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && pCall->hwnd == s_hProgress && pCall->message == PBM_SETRANGE32)
            ++s_nBegun;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static HWND s_hProgress;
    static int s_nBegun;
    HHOOK m_hHook = nullptr;
};
HWND ScanCounter::s_hProgress = nullptr;
int ScanCounter::s_nBegun = 0;

std::vector<INPUT> Presses(WORD vk, int nTimes)
{
    std::vector<INPUT> inputs;
    for (int i = 0; i < nTimes; ++i) {
        inputs.push_back(Key(vk, false));
        inputs.push_back(Key(vk, true));
    }
    return inputs;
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

// F5 pressed ten times at once lists the folder once: the presses that
// waited in the queue while it was listed ask for nothing newer than that
// listing, nor does one that a box of its scan hands on while the scan is
// under way. A press after the listing lists the folder again.
TEST_F(UserInput, F5PressedTenTimesAtOnceListsTheFolderOnce)
{
    struct Case {
        const char* name;
        bool bBox; // a file of the folder is no measurement: its scan shows a box
    } cases[] = {{"a scan without boxes", false}, {"a press during a box of the scan", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder temp;
        const std::string f = SubFolder(temp, "F");
        for (const char* name : {"A.orb6", "B.orb6"})
            WriteSmallMeas(f, name, false);
        if (c.bBox)
            WriteFile(f + "bad.orb6", "this is not JSON");
        ProfileFreeAll(); // the last case's dialog left its folder in the cache
        SetRegText(kDialogSection, "LastFolder", f.c_str());

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            bool bArmed = false;
            // Input held back while the box is up: a key that other code
            // posts to the list is what its loop hands on.
            BoxCloser closer([&](const ShownBox&) {
                if (bArmed) {
                    bArmed = false;
                    ::PostMessageA(hList, WM_KEYDOWN, VK_F5, 1);
                    ::PostMessageA(hList, WM_KEYUP, VK_F5, 0xC0000001);
                }
            });
            FirstScan(hDlg);
            closer.Take();
            BringToFront(hDlg);
            ::SetFocus(hList);
            ScanCounter scans(hDlg);
            bArmed = c.bBox;
            Send(Presses(VK_F5, 10));
            EXPECT_TRUE(PumpAsDialogUntil(hDlg, [&] { return scans.Begun() > 0; }));
            EXPECT_EQ(1, scans.Begun());
            EXPECT_EQ(c.bBox ? 1u : 0u, closer.Take().size());
            EXPECT_FALSE(bArmed) << "the scan showed no box";

            WriteSmallMeas(f, "C.orb6", false);
            Send(Presses(VK_F5, 1));
            EXPECT_TRUE(PumpAsDialogUntil(hDlg, [&] { return ItemCount(hDlg) == 3; }))
                << "a press after the listing did not list the folder again";
            EXPECT_EQ(2, scans.Begun());
        });
    }
}

namespace {

// Where the check box of a list row is, in screen coordinates; {-1, -1}
// when the row shows none.
POINT CheckBoxPoint(HWND hList, int item, int dx)
{
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    ::SendMessageA(hList, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rc));
    for (int x = rc.left; x < rc.left + 40; ++x) {
        LVHITTESTINFO hit = {};
        hit.pt = {x, (rc.top + rc.bottom) / 2};
        if (::SendMessageA(hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == item &&
            (hit.flags & LVHT_ONITEMSTATEICON)) {
            hit.pt.x += dx;
            ::ClientToScreen(hList, &hit.pt);
            return hit.pt;
        }
    }
    return {-1, -1};
}

bool Ticked(HWND hList, int item)
{
    return ((::SendMessageA(hList, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
}

} // namespace

// The row tip shows below the mouse, over the rows below it: a click where
// it lies over a row's check box ticks that row, and the dialog stays the
// active window throughout.
TEST_F(UserInput, TheRowTipTakesNeitherTheClickNorTheActivation)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    for (const char* name : {"A.orb6", "B.orb6", "C.orb6", "D.orb6", "E.orb6", "F.orb6"})
        WriteSmallMeas(f, name, false);
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        BringToFront(hDlg);
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        HWND hTip = dlg.GetList().GetRowTipWindow();
        ASSERT_TRUE(hTip);

        // The mouse rests on the left edge of the first row's check box, so
        // that the tip, which starts at the mouse, covers those below.
        const POINT rest = CheckBoxPoint(hList, 0, 1);
        ASSERT_TRUE(::SetCursorPos(rest.x, rest.y));
        INPUT move = {};
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
        Send({move});
        ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return ::IsWindowVisible(hTip) != FALSE; }))
            << "no tip where the mouse rests";
        EXPECT_EQ(hDlg, ::GetActiveWindow()) << "the tip took the activation as it showed";

        RECT rcTip = {};
        ::GetWindowRect(hTip, &rcTip);
        int covered = -1;
        POINT box = {};
        for (int item = 1; item < ItemCount(hDlg) && covered < 0; ++item) {
            box = CheckBoxPoint(hList, item, 6);
            if (::PtInRect(&rcTip, box))
                covered = item;
        }
        ASSERT_LE(1, covered) << "the tip covers no row's check box";

        ASSERT_TRUE(::SetCursorPos(box.x, box.y));
        Send({Button(false), Button(true)});
        EXPECT_TRUE(PumpAsDialogUntil(
            hDlg, [&] { return Ticked(hList, covered); }, 5000))
            << "the click under the tip did not reach the row";
        for (int item = 0; item < ItemCount(hDlg); ++item)
            EXPECT_EQ(item == covered, Ticked(hList, item)) << "row " << item;
        EXPECT_EQ(hDlg, ::GetActiveWindow()) << "the click activated the tip";
        EXPECT_EQ(hDlg, ::GetForegroundWindow());
    });
}

namespace {

// The folder picker left with Escape, as it may come back on a display
// without a window manager: the dialog was disabled while the picker was
// open, which took the dialog's focus (as the system does when it disables
// the window holding the focus), and no window was activated again after it.
class EscapedPicker : public IFolderPicker {
public:
    BOOL PickFolder(HWND hOwnerWnd, CString&) override
    {
        ++m_nShown;
        ::EnableWindow(hOwnerWnd, FALSE);
        ::SetFocus(nullptr);
        ::EnableWindow(hOwnerWnd, TRUE);
        return FALSE;
    }

    int m_nShown = 0;
};

} // namespace

// Browse, and the picker left with Escape: the dialog has the keyboard's
// focus back, on Browse, so that Escape closes the dialog.
TEST_F(UserInput, BrowseCancelledGivesTheFocusBackToTheDialog)
{
    EscapedPicker picker;
    CORB600MainDlg dlg(m_hHost, picker);
    bool bEnded = false;
    const INT_PTR result = RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        BringToFront(hDlg);
        HWND hBrowse = ::GetDlgItem(hDlg, IDC_BROWSE);
        Click(hBrowse, 1);
        ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return picker.m_nShown == 1; }));
        EXPECT_EQ(hBrowse, ::GetFocus());

        Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
        bEnded = PumpAsDialogUntil(
            hDlg, [&] { return !::IsWindowVisible(hDlg); }, 10000);
        EXPECT_TRUE(bEnded) << "Escape did not close the dialog";
    });
    EXPECT_EQ(IDCANCEL, result);
}

// Enter in the folder field lists the folder typed there, as leaving the
// field would; with the drop-down open it takes the item chosen, listed once.
// Elsewhere it does nothing. Neither closes the dialog nor starts an import.
TEST_F(UserInput, EnterInTheFolderFieldListsTheFolderTyped)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), b = SubFolder(temp, "B");
    WriteSmallMeas(a, "a1.orb6", false);
    for (const char* name : {"b1.orb6", "b2.orb6", "b3.orb6"})
        WriteSmallMeas(b, name, false);
    enum class Where { Typed, DropDown, List };
    struct Case {
        const char* name;
        Where where;
        const std::string& listed;
        int scans;
    } cases[] = {
        {"a folder typed into the field", Where::Typed, b, 1},
        {"an item chosen in the open drop-down", Where::DropDown, b, 1},
        {"the focus in the list", Where::List, a, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFreeAll(); // the last case's dialog left its folders in the cache
        SetRegText(kDialogSection, "UsedFolder0", b.c_str());
        SetRegText(kDialogSection, "UsedFolder1", a.c_str());
        SetRegText(kDialogSection, "LastFolder", a.c_str());

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            ASSERT_EQ(1, ItemCount(hDlg));
            BringToFront(hDlg);
            HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
            HWND hEdit = ::FindWindowExA(hCombo, nullptr, "Edit", nullptr);
            ASSERT_NE(nullptr, hEdit);
            HWND hFocus = c.where == Where::List ? ::GetDlgItem(hDlg, IDC_MEAS_LIST) : hEdit;
            Click(hFocus, 1);
            ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return ::GetFocus() == hFocus; }));
            if (c.where == Where::Typed) {
                ::SetWindowTextA(hEdit, "");
                Type(b);
                ASSERT_TRUE(PumpAsDialogUntil(hDlg, [&] { return WindowText(hEdit) == b; }));
            }
            ScanCounter scans(hDlg);
            if (c.where == Where::DropDown) {
                Send(Presses(VK_F4, 1));
                ASSERT_TRUE(PumpAsDialogUntil(
                    hDlg, [&] { return ::SendMessageA(hCombo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
                const int nFrom = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
                const int nTo = static_cast<int>(
                    ::SendMessageA(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(b.c_str())));
                ASSERT_NE(CB_ERR, nTo);
                Send(Presses(nTo > nFrom ? VK_DOWN : VK_UP,
                             nTo > nFrom ? nTo - nFrom : nFrom - nTo));
            }

            BoxCloser closer;
            Send(Presses(VK_RETURN, 1));
            EXPECT_TRUE(PumpAsDialogUntil(hDlg, [&] { return scans.Begun() >= c.scans; }));
            EXPECT_EQ(c.scans, scans.Begun());
            EXPECT_EQ(c.listed, dlg.GetFolder().GetPath().str());
            EXPECT_TRUE(closer.Take().empty());
            EXPECT_TRUE(::IsWindowVisible(hDlg)) << "Enter closed the dialog";
            EXPECT_EQ(hFocus, ::GetFocus());
        });
    }
}

namespace {

// The commands of a run split into its measurements, each up to its 22;
// empty when the run did not begin with the attach and end with the detach.
std::vector<Strings> Measurements(const Strings& commands)
{
    if (commands.size() < 2 || commands.front() != "5" || commands.back() != "4")
        return {};
    std::vector<Strings> measurements(1);
    for (size_t i = 1; i + 1 < commands.size(); ++i) {
        measurements.back().push_back(commands[i]);
        if (commands[i] == "22")
            measurements.emplace_back();
    }
    if (measurements.back().empty())
        measurements.pop_back();
    return measurements;
}

size_t Count(const Strings& commands, const char* pszCode)
{
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), pszCode));
}

// Waits until the host has received n commands with that code; false at
// the time-out.
bool WaitForCommands(const StandInHost& host, const char* pszCode, size_t n,
                     DWORD timeoutMs = 60000)
{
    const DWORD start = ::GetTickCount();
    while (Count(host.Commands(), pszCode) < n) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(20);
    }
    return true;
}

// The dialog's windows that took a WM_PAINT, and when: seen as the dialog's
// thread takes its messages, as a hook on that thread.
class PaintWatch {
public:
    explicit PaintWatch(HWND hDlg) : m_hDlg(hDlg)
    {
        s_pThis = this;
        m_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &PaintWatch::OnMessage, nullptr,
                                      ::GetCurrentThreadId());
    }
    ~PaintWatch()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pThis = nullptr;
    }
    bool Hooked() const { return m_hHook != nullptr; }
    // The tick count of the last paint of the dialog or a control of it.
    DWORD LastPaint() const { return m_dwLast; }

private:
    static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        PaintWatch* pThis = s_pThis;
        if (code == HC_ACTION && pThis && pMsg->message == WM_PAINT &&
            (pMsg->hwnd == pThis->m_hDlg || ::IsChild(pThis->m_hDlg, pMsg->hwnd))) {
            pThis->m_dwLast = ::GetTickCount();
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static PaintWatch* s_pThis;
    HWND m_hDlg;
    HHOOK m_hHook = nullptr;
    std::atomic<DWORD> m_dwLast{0};
};

PaintWatch* PaintWatch::s_pThis = nullptr;

// A window of another thread laid over the dialog and taken away again, as
// a user drags one across; returns when it went.
DWORD CoverAndUncover(HWND hDlg)
{
    RECT rc;
    ::GetWindowRect(hDlg, &rc);
    HWND hCover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "cover",
                                    WS_POPUP | WS_VISIBLE | SS_BLACKRECT, rc.left, rc.top,
                                    rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 300) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ::Sleep(10);
    }
    ::DestroyWindow(hCover);
    return ::GetTickCount();
}

} // namespace

// Stop, clicked while the third of twenty measurements with raw signals is
// with the host: that one is handed over whole, none after it, and the
// host is detached; the dialog stays, and says what was left out.
TEST_F(UserInput, StopHandsOverTheMeasurementUnderWayWholeAndNoOther)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (int i = 0; i < 20; ++i) {
        const std::string name = "M" + std::to_string(10 + i);
        WriteSmallMeas(f, (name + ".orb6").c_str(), true);
        WriteFile(f + name + ".raw", std::string(48, '\x01'));
    }
    StandInHost host("-slow 22=1500"); // long enough for the click to land in it
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        BringToFront(hDlg);
        HWND hButton = ::GetDlgItem(hDlg, IDC_IMPORT);
        const std::string strImport = WindowText(hButton);
        std::string strDuringRun;
        bool bClicked = false;
        std::thread user([&] {
            if (!WaitForCommands(host, "22", 2))
                return;
            strDuringRun = WindowText(hButton);
            RECT rc;
            ::GetWindowRect(hButton, &rc);
            ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
            INPUT clicks[] = {Button(false), Button(true)};
            bClicked = ::SendInput(2, clicks, sizeof(INPUT)) == 2;
        });
        Click(hButton, 1);
        const bool bEnded = PumpAsDialogUntil(hDlg, [&] {
            const Strings got = host.Commands();
            return !got.empty() && got.back() == "4";
        });
        user.join();
        ASSERT_TRUE(bEnded) << "the run did not end";
        ASSERT_TRUE(bClicked);
        EXPECT_EQ("&Stop", strDuringRun);
        EXPECT_EQ(strImport, WindowText(hButton));
        EXPECT_TRUE(::IsWindowVisible(hDlg)) << "Stop closed the dialog";
        EXPECT_EQ("Handed over: 2 of 20 measurements, 2 of them with raw signals. "
                  "Left out: 18, the import was stopped.",
                  WindowText(::GetDlgItem(hDlg, IDC_RESULT)));
    });
    const std::vector<Strings> measurements = Measurements(host.Commands());
    ASSERT_EQ(2u, measurements.size()) << testing::PrintToString(host.Commands());
    const Strings whole = {"26 ok", "2", "27", "20 ok", "20 ok", "20 ok", "22"};
    EXPECT_EQ(whole, measurements[0]);
    EXPECT_EQ(whole, measurements[1]);
    EXPECT_TRUE(HandOverLeftovers().empty());
}

// A host that takes ten seconds over a command: the dialog, uncovered
// meanwhile, paints while the host is still at it, and a close from the
// keyboard ends the run after the measurement under way, then closes it.
TEST_F(UserInput, ASlowHostLeavesTheDialogPaintingAndAKeyCloseEndsTheRun)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (const char* name : {"A.orb6", "B.orb6"})
        WriteSmallMeas(f, name, false);
    struct Case {
        const char* name;
        std::vector<INPUT> keys;
    } cases[] = {
        {"Escape", {Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}},
        {"Alt+F4", {Key(VK_MENU, false), Key(VK_F4, false), Key(VK_F4, true), Key(VK_MENU, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetHandOvers();
        StandInHost host("-slow 26=10000");
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        Strings atPaint;
        DWORD dwLatency = 0;
        const INT_PTR result = RunImportDialog(dlg, f, [&](HWND hDlg) {
            BringToFront(hDlg);
            PaintWatch paints(hDlg);
            ASSERT_TRUE(paints.Hooked());
            std::thread user([&] {
                if (!WaitForCommands(host, "26 ok", 1))
                    return;
                const DWORD dwUncovered = CoverAndUncover(hDlg);
                while (paints.LastPaint() - dwUncovered > 0x7FFFFFFF &&
                       ::GetTickCount() - dwUncovered < 15000)
                    ::Sleep(5);
                dwLatency = paints.LastPaint() - dwUncovered;
                atPaint = host.Commands();
                Send(c.keys);
            });
            Click(::GetDlgItem(hDlg, IDC_IMPORT), 1);
            PumpAsDialogUntil(
                hDlg, [&] { return !::IsWindowVisible(hDlg); }, 60000);
            user.join();
        });
        EXPECT_EQ(IDCANCEL, result) << "the dialog did not close";
        // Painted before the host answered the command it was at.
        EXPECT_EQ((Strings{"5", "26 ok"}), atPaint);
        std::printf("%s: painted %lu ms after it was uncovered\n", c.name,
                    static_cast<unsigned long>(dwLatency));
        EXPECT_EQ((Strings{"5", "26 ok", "2", "27", "22", "4"}), host.Commands());
        EXPECT_TRUE(HandOverLeftovers().empty());
    }
}
