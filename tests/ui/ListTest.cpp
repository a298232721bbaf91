// The measurement list: columns, sorting with its arrows and stored order,
// check boxes over a selection, and what the dialog makes of the ticks.

#include "UiHarness.h"
#include "resource.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

const char kListSection[] = "MeasList";

// Counts the list's check-change messages to the dialog.
class CountingDlg : public CORB600MainDlg {
public:
    using CORB600MainDlg::CORB600MainDlg;
    int m_nChecksChanged = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before the base class handles it, so the dialog still reacts as it would without
        // the counter.
        if (message == UWM_CHECKS_CHANGED)
            ++m_nChecksChanged;
        return CORB600MainDlg::WindowProc(message, wParam, lParam);
    }
};

// A click on a column heading, as the mouse gives it to the header.
void ClickHeading(HWND hList, int column)
{
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageA(hList, LVM_GETHEADER, 0, 0));
    // The rectangle is in the header's client coordinates, as the mouse messages expect. Its
    // middle keeps clear of the dividers at the edges, where a press would start resizing a
    // column.
    RECT rc = {};
    ::SendMessageA(hHeader, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rc));
    LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::SendMessageA(hHeader, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    ::SendMessageA(hHeader, WM_LBUTTONUP, 0, pt);
}

// "up", "down" or "" for the arrow a heading shows.
std::string Arrow(HWND hList, int column)
{
    // The header item only gives a bitmap handle, so the arrow is identified by comparing its
    // pixels with the two arrow resources. The other return texts are there to make a failed
    // comparison readable.
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageA(hList, LVM_GETHEADER, 0, 0));
    HDITEMA item = {};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    ::SendMessageA(hHeader, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    // Both are checked: the format flag says a bitmap is shown, the handle that there is one to
    // compare.
    if (!(item.fmt & HDF_BITMAP) || !item.hbm)
        return "";
    if (!(item.fmt & HDF_BITMAP_ON_RIGHT))
        return "left of the heading";
    // Two loads of one resource give different handles, so equality has to be judged on the pixel
    // bytes.
    auto bits = [](HBITMAP hbm) {
        BITMAP bm = {};
        ::GetObjectA(hbm, sizeof(bm), &bm);
        // bmWidthBytes is the length of a row including its padding, so this product is the whole
        // buffer GetBitmapBits fills.
        std::vector<char> buf(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        ::GetBitmapBits(hbm, static_cast<LONG>(buf.size()), buf.data());
        return buf;
    };
    for (int id : {IDB_SORT_UP, IDB_SORT_DOWN}) {
        // This flag maps certain grays to the current system colours, so the bytes match only a
        // heading bitmap whose colours were mapped the same way.
        HBITMAP hbm =
            static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                              IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        // Compared before the loaded copy is deleted; item.hbm belongs to the heading and is left
        // alone.
        bool same = bits(hbm) == bits(item.hbm);
        ::DeleteObject(hbm);
        if (same)
            return id == IDB_SORT_UP ? "up" : "down";
    }
    return "unknown bitmap";
}

void Select(HWND hList, int item, bool selected)
{
    // The mask limits the change to the selection bit, so the check box and the caret of the row
    // stay as they are.
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    ::SendMessageA(hList, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

std::vector<bool> Ticks(HWND hList)
{
    std::vector<bool> ticks;
    int n = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    // The check box is the state image index in bits 12 to 15: 1 is unticked, 2 is ticked. A
    // ticked row gives 0x2000, and 0x2000 >> 12 is 2.
    for (int i = 0; i < n; ++i)
        ticks.push_back((::SendMessageA(hList, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) >> 12) ==
                        2);
    return ticks;
}

} // namespace

using MeasurementList = UiTest;

TEST_F(MeasurementList, SortsByClickedColumnWithArrowsAndStoresTheOrder)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    // Sizes grow a.. c by padding; start times make the zero come first.
    for (const MeterFile& meas :
         {MeterFile("b.orb6").StartTime(1700000300).Serial("S2").Mode(MeterMode::WB).Padding(30),
          MeterFile("A.orb6").StartTime(0).Serial("s3").Mode(MeterMode::HA).StoreRaw().Padding(10),
          MeterFile("_c.orb6").StartTime(1700000100).Serial("S1").Padding(20)})
        WriteMeas(f, meas);
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        FirstScan(hDlg);
        using Names = std::vector<std::string>;
        // No settings: by name, descending.
        EXPECT_EQ((Names{"b.orb6", "A.orb6", "_c.orb6"}), ColumnTexts(hList, 0));
        EXPECT_EQ("down", Arrow(hList, 0));

        struct Click {
            int column;
            Names order;
        } clicks[] = {
            {3, {"A.orb6", "_c.orb6", "b.orb6"}}, // size ascending
            {3, {"b.orb6", "_c.orb6", "A.orb6"}}, // size descending
            {5, {"_c.orb6", "A.orb6", "b.orb6"}}, // "Raw" sorts by name
            {1, {"A.orb6", "_c.orb6", "b.orb6"}}, // no start time first
            {2, {"_c.orb6", "b.orb6", "A.orb6"}}, // serial numbers, letter case aside
            {4, {"A.orb6", "_c.orb6", "b.orb6"}}, // HA, Vib, WB
        };
        int previous = 0;
        for (const Click& click : clicks) {
            SCOPED_TRACE(click.column);
            bool ascending = click.column != previous || !dlg.GetList().IsSortAscending();
            ClickHeading(hList, click.column);
            EXPECT_EQ(click.order, ColumnTexts(hList, 0));
            EXPECT_EQ(ascending ? "up" : "down", Arrow(hList, click.column));
            if (previous != click.column) {
                EXPECT_EQ("", Arrow(hList, previous));
            }
            previous = click.column;
        }
        Names startTimes = ColumnTexts(hList, 1);
        EXPECT_EQ("N/A", startTimes[0]);
        EXPECT_EQ((Names{"YES*", "NO", "NO"}), ColumnTexts(hList, 5));
        EXPECT_EQ((Names{"HA", "Vib", "WB"}), ColumnTexts(hList, 4));
    });
    ExitTool();
    EXPECT_EQ(4, RegInt(kListSection, "SortColumn"));
    EXPECT_EQ(1, RegInt(kListSection, "SortOrder"));
}

TEST_F(MeasurementList, StoredSortColumnBeyondTheLastIsTheLast)
{
    SetRegInt(kListSection, "SortColumn", 9);
    SetRegInt(kListSection, "SortOrder", 7); // anything but 0 is ascending
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        EXPECT_EQ(5, dlg.GetList().GetSortColumn());
        EXPECT_EQ("up", Arrow(hList, 5));
        EXPECT_EQ("", Arrow(hList, 0));
    });
}

TEST_F(MeasurementList, TickingASelectedRowTicksTheSelection)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    WriteMeas(f, MeterFile("m1.orb6").StartTime(1).Serial("S").Padding(40));
    WriteMeas(f, MeterFile("m2.orb6").StartTime(1).Serial("S").StoreRaw());
    WriteMeas(f, MeterFile("m3.orb6").StartTime(1).Serial("S").Padding(20));
    WriteMeas(f, MeterFile("m4.orb6").StartTime(1).Serial("S").Padding(10));
    WriteFile(f + "m2.raw", "0123456789AB");
    SetRegText(kDialogSection, "LastFolder", f.c_str());
    SetRegInt(kListSection, "SortColumn", 3);
    SetRegInt(kListSection, "SortOrder", 1);

    CountingDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        FirstScan(hDlg);
        // By size: m2, m4, m3, m1.
        ASSERT_EQ((std::vector<std::string>{"m2.orb6", "m4.orb6", "m3.orb6", "m1.orb6"}),
                  ColumnTexts(hList, 0));
        EXPECT_EQ((std::vector<bool>{false, false, false, false}), Ticks(hList));
        for (int i : {1, 2, 3})
            Select(hList, i, true);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));

        dlg.m_nChecksChanged = 0;
        Tick(hList, 2, true);
        EXPECT_EQ((std::vector<bool>{false, true, true, true}), Ticks(hList));
        EXPECT_EQ(1, dlg.m_nChecksChanged);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT_RAW)));

        // Outside the selection only the row itself; its raw file is there.
        Tick(hList, 0, true);
        EXPECT_EQ((std::vector<bool>{true, true, true, true}), Ticks(hList));
        EXPECT_EQ(2, dlg.m_nChecksChanged);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT_RAW)));

        Tick(hList, 3, false);
        EXPECT_EQ((std::vector<bool>{true, false, false, false}), Ticks(hList));
        EXPECT_EQ(3, dlg.m_nChecksChanged);

        // Record indexes in display order, whatever the order on disk.
        Tick(hList, 2, true);
        std::vector<int> records;
        dlg.GetList().GetCheckedRecords(records);
        std::vector<std::string> names;
        for (int r : records)
            names.push_back(dlg.GetFolder().GetRecord(r)->m_strFileName.str());
        EXPECT_EQ((std::vector<std::string>{"m2.orb6", "m4.orb6", "m3.orb6", "m1.orb6"}), names);

        // A new scan clears every tick.
        FirstScan(hDlg);
        dlg.GetList().GetCheckedRecords(records);
        EXPECT_TRUE(records.empty());
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
    });
}

namespace {

// The point in the middle of a row, in the list's client coordinates.
LPARAM RowPoint(HWND hList, int item)
{
    RECT rc = {};
    // The message reads the wanted part of the row from rc.left before it overwrites the
    // rectangle, so this must be set first.
    rc.left = LVIR_BOUNDS;
    ::SendMessageA(hList, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rc));
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The text of the row tip, empty while it is hidden.
std::string ShownTip(HWND hTip)
{
    // A hidden window keeps its text, so visibility is checked first; otherwise an old tip would
    // pass for a shown one.
    if (!::IsWindowVisible(hTip))
        return "";
    char text[1024] = "";
    ::GetWindowTextA(hTip, text, sizeof(text));
    return text;
}

// The key alone, untranslated: no character follows that could start a
// search by name.
void PressKey(HWND hWnd, UINT key)
{
    ::SendMessageA(hWnd, WM_KEYDOWN, key, 1);
    ::SendMessageA(hWnd, WM_KEYUP, key, 0xC0000001);
}

// A key as typed: through the queue, with the character it makes.
void TypeKey(HWND hWnd, UINT key)
{
    ::PostMessageA(hWnd, WM_KEYDOWN, key, 1);
    ::PostMessageA(hWnd, WM_KEYUP, key, 0xC0000001);
    // Handles both posted messages before returning, so a caller can check the result at once.
    PumpQueuedMessages();
}

// Presses a key with Ctrl held, as the thread's keyboard state tells it.
void PressCtrlKey(HWND hWnd, UINT key)
{
    // One copy is changed for the key press, the other keeps the real state to put back
    // afterwards.
    BYTE keys[256] = {}, held[256] = {};
    ::GetKeyboardState(keys);
    std::copy(keys, keys + 256, held);
    // The high bit, 0x80, marks a key as down. The left Ctrl key is set along with the general
    // code, as a real press would do.
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(held);
    // The key is sent, not posted, so it is handled while Ctrl counts as held; a posted key would
    // be handled after the state is restored.
    PressKey(hWnd, key);
    ::SetKeyboardState(keys);
}

std::vector<bool> Selected(HWND hList)
{
    std::vector<bool> selected;
    int n = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    // Works like Ticks, but the mask asks for the selection bit alone, so any nonzero answer means
    // selected.
    for (int i = 0; i < n; ++i)
        selected.push_back(::SendMessageA(hList, LVM_GETITEMSTATE, i, LVIS_SELECTED) != 0);
    return selected;
}

} // namespace

TEST_F(MeasurementList, RowTipShowsEveryCellOfTheRowWhereTheMouseRests)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    // Listed by name descending: the rows stand in the other order than the records.
    WriteMeas(f, MeterFile("a.orb6").StartTime(1700000000).Serial("ORB6-2023-000417"));
    WriteMeas(f, MeterFile("b.orb6").StartTime(0).Serial("S2").Mode(MeterMode::WB).StoreRaw());
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        FirstScan(hDlg);
        ASSERT_EQ((std::vector<std::string>{"b.orb6", "a.orb6"}), ColumnTexts(hList, 0));
        HWND hTip = dlg.GetList().GetRowTipWindow();
        ASSERT_TRUE(hTip);

        const std::string started = ColumnTexts(hList, 1)[1];
        const std::string sizeA = ColumnTexts(hList, 3)[1], sizeB = ColumnTexts(hList, 3)[0];
        const std::string tipA = "Name: a.orb6\r\nStart time: " + started +
                                 "\r\nS/N: ORB6-2023-000417\r\nSize: " + sizeA +
                                 "\r\nMode: Vib\r\nRaw: NO";
        const std::string tipB = "Name: b.orb6\r\nStart time: N/A\r\nS/N: S2\r\nSize: " + sizeB +
                                 "\r\nMode: WB\r\nRaw: YES*";
        RECT rcClient = {};
        ::GetClientRect(hList, &rcClient);
        const LPARAM below = MAKELPARAM(rcClient.right / 2, rcClient.bottom - 2);

        // Each step: what the mouse does over the list, then the tip it shows.
        struct Step {
            const char* name;
            UINT message;
            LPARAM point;
            std::string tip;
        } steps[] = {
            {"rests on the second row", WM_MOUSEHOVER, RowPoint(hList, 1), tipA},
            {"moves within that row", WM_MOUSEMOVE, RowPoint(hList, 1) + 1, tipA},
            {"moves to the first row", WM_MOUSEMOVE, RowPoint(hList, 0), ""},
            {"rests there", WM_MOUSEHOVER, RowPoint(hList, 0), tipB},
            {"leaves the list", WM_MOUSELEAVE, 0, ""},
            {"rests below the rows", WM_MOUSEHOVER, below, ""},
            {"rests on a row again", WM_MOUSEHOVER, RowPoint(hList, 0), tipB},
            {"is pressed", WM_LBUTTONDOWN, RowPoint(hList, 0), ""},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            ::SendMessageA(hList, step.message, 0, step.point);
            if (step.message == WM_LBUTTONDOWN)
                ::SendMessageA(hList, WM_LBUTTONUP, 0, step.point);
            EXPECT_EQ(step.tip, ShownTip(hTip));
        }

        // A new scan takes the rows the tip names.
        ::SendMessageA(hList, WM_MOUSEHOVER, 0, RowPoint(hList, 1));
        EXPECT_EQ(tipA, ShownTip(hTip));
        FirstScan(hDlg);
        EXPECT_EQ("", ShownTip(hTip));
    });
}

TEST_F(MeasurementList, CtrlASelectsEveryRowAndSpaceTicksThemAll)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    for (const char* name : {"a1.orb6", "a2.orb6", "b.orb6"})
        WriteMeas(f, {name});
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        FirstScan(hDlg);
        ::SetFocus(hList);
        // Space ticks the row with the caret.
        LVITEMA caret = {};
        caret.state = caret.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(hList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&caret));

        PressKey(hList, 'A');
        EXPECT_NE((std::vector<bool>{true, true, true}), Selected(hList));

        PressCtrlKey(hList, 'A');
        EXPECT_EQ((std::vector<bool>{true, true, true}), Selected(hList));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));

        TypeKey(hList, VK_SPACE);
        EXPECT_EQ((std::vector<bool>{true, true, true}), Ticks(hList));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
    });
}

namespace {

// Each column's width: the list's client width less a vertical scroll
// bar, by these shares in percent.
const int kColumnShares[] = {45, 20, 10, 10, 7, 8};

std::vector<int> ColumnWidths(HWND hList)
{
    std::vector<int> widths;
    for (size_t i = 0; i < std::size(kColumnShares); ++i)
        widths.push_back(
            static_cast<int>(::SendMessageA(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0)));
    return widths;
}

std::vector<int> SharedWidths(HWND hList)
{
    RECT rc = {};
    ::GetClientRect(hList, &rc);
    const int w = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
    std::vector<int> widths;
    for (int share : kColumnShares)
        widths.push_back(w * share / 100);
    return widths;
}

// Drags the divider right of a column's heading by dx, as the mouse does.
void DragDivider(HWND hList, int column, int dx)
{
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageA(hList, LVM_GETHEADER, 0, 0));
    RECT rc = {};
    ::SendMessageA(hHeader, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rc));
    const int y = (rc.top + rc.bottom) / 2;
    ::SendMessageA(hHeader, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 1, y));
    ::SendMessageA(hHeader, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right - 1 + dx / 2, y));
    ::SendMessageA(hHeader, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right - 1 + dx, y));
    ::SendMessageA(hHeader, WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 1 + dx, y));
}

} // namespace

TEST_F(MeasurementList, ColumnsShareTheWidthAgainAtEveryResize)
{
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        RECT rc = {};
        ::GetWindowRect(hDlg, &rc);
        const int w0 = rc.right - rc.left, h0 = rc.bottom - rc.top;
        EXPECT_EQ(SharedWidths(hList), ColumnWidths(hList)) << "as created";

        // Each step sizes the dialog, or drags the first divider by dragged.
        struct Step {
            const char* name;
            int w, h;
            int dragged;
        } steps[] = {
            {"wider", w0 + 100, h0, 0},
            {"wider by an odd amount", w0 + 137, h0, 0},
            {"a divider dragged", 0, 0, -40},
            {"only taller: the drag is undone", w0 + 137, h0 + 30, 0},
            {"back to the created size", w0, h0, 0},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.dragged) {
                std::vector<int> dragged = ColumnWidths(hList);
                dragged[0] += step.dragged;
                DragDivider(hList, 0, step.dragged);
                EXPECT_EQ(dragged, ColumnWidths(hList));
                continue;
            }
            ::SetWindowPos(hDlg, nullptr, 0, 0, step.w, step.h, SWP_NOMOVE | SWP_NOZORDER);
            EXPECT_EQ(SharedWidths(hList), ColumnWidths(hList));
        }
    });
}
