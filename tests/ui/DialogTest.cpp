// The import dialog as a user meets it: settings at start and exit, the
// folder field with its history, browsing, scanning, resizing.

#include "UiHarness.h"
#include "resource.h"
#include "settings/ZrProfile.h"
#include "tests/support/FolderBrowser.h"

#include <shlobj.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Also false for a control that does not exist, so an expected false does not prove that the
// control is there.
bool Enabled(HWND hDlg, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, id)) != FALSE;
}

// A control counts as visible only while its dialog is shown as well, so this is asked while the
// dialog is open.
bool Visible(HWND hDlg, int id)
{
    return ::IsWindowVisible(::GetDlgItem(hDlg, id)) != FALSE;
}

// What keeps the empty-list notice from being seen over the list; empty
// when it lies over the list, in front of it.
std::string NoticeNotOverList(HWND hDlg)
{
    // Four conditions are tested in turn, and the first that fails is returned as text, so that
    // EXPECT_EQ("", ...) prints the cause.
    HWND hNotice = ::GetDlgItem(hDlg, IDC_EMPTY_NOTICE), hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
    if (!::IsWindowVisible(hNotice))
        return "hidden";
    const RECT rcNotice = ChildRect(hDlg, IDC_EMPTY_NOTICE),
               rcList = ChildRect(hDlg, IDC_MEAS_LIST);
    RECT rcBoth = {};
    ::IntersectRect(&rcBoth, &rcNotice, &rcList);
    // The intersection equals the notice only when the notice lies wholly inside the list. A
    // notice from 10 to 50 in a list from 0 to 100 stays 10 to 50; one from 10 to 120 is cut to
    // 100 and differs.
    if (!::EqualRect(&rcBoth, &rcNotice))
        return "not within the list's rectangle";
    // GW_HWNDNEXT goes down the Z order of the siblings. Reaching the end without meeting the list
    // means that the list lies above the notice.
    HWND hBelow = hNotice;
    while (hBelow && hBelow != hList)
        hBelow = ::GetWindow(hBelow, GW_HWNDNEXT);
    if (!hBelow)
        return "behind the list";
    const POINT centre = {(rcNotice.left + rcNotice.right) / 2,
                          (rcNotice.top + rcNotice.bottom) / 2};
    // Finds a third control lying over both, which the walk from the notice down to the list
    // cannot show. Hidden controls are skipped, as they cover nothing.
    HWND hSeen = ::ChildWindowFromPointEx(hDlg, centre, CWP_SKIPINVISIBLE);
    if (hSeen != hNotice)
        return "its centre shows control " + std::to_string(::GetDlgCtrlID(hSeen));
    return "";
}

int ItemCount(HWND hDlg)
{
    return static_cast<int>(::SendDlgItemMessageA(hDlg, IDC_MEAS_LIST, LVM_GETITEMCOUNT, 0, 0));
}

// Types a folder into the field and leaves it.
void TypeFolder(HWND hDlg, const std::string& folder)
{
    // Setting the text by program does not move the focus, so the notification of leaving the
    // field is given by hand. It is sent, not posted: the dialog has handled it when this returns,
    // and the tests can check the list at once.
    HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
    ::SetWindowTextA(hCombo, folder.c_str());
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(hCombo));
}

void ChooseFromList(HWND hDlg, int index)
{
    // CB_SETCURSEL changes the selection without telling the parent, so CBN_SELCHANGE has to
    // follow by hand.
    HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
    ::SendMessageA(hCombo, CB_SETCURSEL, index, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(hCombo));
}

// A braced list cannot stand as an argument of the EXPECT macros, because the preprocessor splits
// it at its commas; this call wraps it.
std::vector<std::string> Items(std::initializer_list<std::string> items)
{
    return std::vector<std::string>(items);
}

// Presses "&Browse..." and answers the browser as a user would: chooses the
// folder, or cancels when it is empty.
bool Browse(HWND hDlg, const std::string& folder)
{
    BrowserScript script;
    script.strSelect = folder;
    script.nButton = folder.empty() ? IDCANCEL : IDOK;
    DriveFolderBrowser(hDlg, script,
                       [&] { ::SendMessageA(::GetDlgItem(hDlg, IDC_BROWSE), BM_CLICK, 0, 0); });
    // A script that gave up counts as a failure even if a button was pressed, so the caller does
    // not go on with a folder that was not chosen.
    return script.bPressed && !script.bGaveUp;
}

} // namespace

using ImportDialog = UiTest;

TEST_F(ImportDialog, FirstRunWithoutSettings)
{
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    INT_PTR result = RunDialog(dlg, [&](HWND hDlg) {
        // The first scan has nothing to scan.
        FirstScan(hDlg);
        EXPECT_EQ("", WindowText(::GetDlgItem(hDlg, IDC_FOLDER)));
        EXPECT_TRUE(ComboItems(::GetDlgItem(hDlg, IDC_FOLDER)).empty());
        // The raw option starts checked but cannot be changed while nothing is listed; its state
        // is stored all the same, as the registry check after the dialog shows.
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(hDlg, IDC_IMPORT_RAW));
        EXPECT_FALSE(Enabled(hDlg, IDC_IMPORT_RAW));
        EXPECT_FALSE(Enabled(hDlg, IDC_IMPORT));
        EXPECT_TRUE(Visible(hDlg, IDC_EMPTY_NOTICE));
        EXPECT_FALSE(Visible(hDlg, IDC_PROGRESS));
        EXPECT_EQ(0, ItemCount(hDlg));
        // The history has ten places from the start, with nothing stored for any of them.
        EXPECT_EQ(10u, dlg.GetHistory().GetUsedFolders().size());
    });
    EXPECT_EQ(IDCANCEL, result);
    ExitTool();
    EXPECT_EQ(1, RegInt(kDialogSection, "Raw"));
    // No folder was ever set, so no value is written, not even an empty one.
    EXPECT_EQ("<absent>", RegText(kDialogSection, "LastFolder"));
}

TEST_F(ImportDialog, HistoryLastFolderAndTypedFolders)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), b = SubFolder(temp, "B"), d = SubFolder(temp, "D");
    const std::string last = SubFolder(temp, "Last"), x = SubFolder(temp, "X"),
                      y = SubFolder(temp, "Y");
    WriteMeas(a, {"a1.orb6"});
    WriteMeas(a, {"a2.orb6"});
    WriteMeas(last, {"l1.orb6"});
    WriteMeas(x, {"x1.orb6"});
    // Out of alphabetical order: the field keeps the history's, most recent first.
    SetRegText(kDialogSection, "UsedFolder0", b.c_str());
    // B before A is the order to be kept; a sorted field would show A first.
    SetRegText(kDialogSection, "UsedFolder1", a.c_str());
    SetRegText(kDialogSection, "UsedFolder2", "");
    SetRegText(kDialogSection, "UsedFolder3", d.c_str());
    SetRegText(kDialogSection, "LastFolder", last.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        EXPECT_FALSE(::GetWindowLongPtrA(hCombo, GWL_STYLE) & CBS_SORT);
        // D stands after the first empty entry: never read.
        EXPECT_EQ(Items({last + "#0", b + "#0", a + "#0"}), ComboItems(hCombo));
        EXPECT_EQ("", dlg.GetHistory().GetUsedFolders()[3].str());
        EXPECT_EQ(last, WindowText(hCombo));
        FirstScan(hDlg);
        EXPECT_EQ(1, ItemCount(hDlg));

        // The steps build on each other. Y takes the place of X at the top instead of pushing it
        // down into the history. A is found in the history, so the typed entry disappears and
        // three entries remain. The counts are those of the files written above: one in X, none in
        // Y, two in A.
        struct Step {
            std::string typed;
            int items;
            std::vector<std::string> combo;
        } steps[] = {
            {x, 1, {x + "#1", last + "#0", b + "#0", a + "#0"}},
            {y, 0, {y + "#1", last + "#0", b + "#0", a + "#0"}},
            // In the history in another letter case: rescanned, no new entry.
            {Upper(a), 2, {last + "#0", b + "#0", a + "#0"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.typed);
            TypeFolder(hDlg, step.typed);
            // The text keeps the typed upper case although the entry in the list keeps the stored
            // spelling.
            EXPECT_EQ(step.typed, WindowText(hCombo)); // as typed, whatever the history's case
            EXPECT_EQ(step.items, ItemCount(hDlg));
            EXPECT_EQ(step.combo, ComboItems(hCombo));
            EXPECT_EQ(step.items == 0, Visible(hDlg, IDC_EMPTY_NOTICE));
            if (step.items == 0) {
                EXPECT_EQ("", NoticeNotOverList(hDlg));
            }
        }
    });
}

TEST_F(ImportDialog, RescansOnlyWhenTheFolderChangesOrIsChosen)
{
    ScratchFolder temp;
    // Letters beyond ASCII fold as the code page folds them (here 1252).
    const std::string f = SubFolder(temp, "M\xE4rz");
    const std::string fUpper = Upper(temp.Path()) + "M\xC4RZ\\";
    WriteMeas(f, {"m1.orb6"});
    SetRegText(kDialogSection, "UsedFolder0", f.c_str());
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        FirstScan(hDlg);
        ASSERT_EQ(1, ItemCount(hDlg));
        // Written behind the dialog's back: a count of 1 below means that the folder was not
        // scanned again, a count of 2 that it was.
        WriteMeas(f, {"m2.orb6"});

        // Leaving the field unchanged, or changed only in letter case.
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(hCombo));
        TypeFolder(hDlg, fUpper);
        EXPECT_EQ(1, ItemCount(hDlg));

        // Choosing the current folder from the list scans it again.
        ChooseFromList(hDlg, 0);
        EXPECT_EQ(2, ItemCount(hDlg));
        // Choosing the current folder scans it but adds no second entry, and the other spelling
        // typed before has left none either.
        EXPECT_EQ(Items({f + "#0"}), ComboItems(hCombo));
    });
}

TEST_F(ImportDialog, BrowsedFoldersTakeTheCurrentFolderEntry)
{
    ScratchFolder temp(kBrowsedScratchParent);
    const std::string last = SubFolder(temp, "Last"), x = SubFolder(temp, "X"),
                      y = SubFolder(temp, "Y");
    WriteMeas(x, {"x1.orb6"});
    WriteMeas(y, {"y1.orb6"});
    WriteMeas(y, {"y2.orb6"});
    SetRegText(kDialogSection, "LastFolder", last.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        FirstScan(hDlg);
        // The steps run in order on one dialog. Y replaces X as the top entry, and the cancelled
        // browse has to leave the folder, the count and the entries that the step before it
        // produced.
        struct Step {
            std::string chosen; // empty: cancel
            std::string folder;
            int items;
            std::vector<std::string> combo;
        } steps[] = {
            {x, x, 1, {x + "#1", last + "#0"}},
            {y, y, 2, {y + "#1", last + "#0"}},
            {"", y, 2, {y + "#1", last + "#0"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE("browse to [" + step.chosen + "]");
            // On failure ASSERT returns from this body, so the later steps are not compared with a
            // state that the browser never set.
            ASSERT_TRUE(Browse(hDlg, step.chosen));
            // A modal browser disables its owner while it is open; the dialog has to be usable and
            // in front again afterwards.
            EXPECT_TRUE(::IsWindowEnabled(hDlg));
            EXPECT_EQ("", NotInFront(hDlg));
            EXPECT_EQ(step.folder, WindowText(hCombo));
            EXPECT_EQ(step.items, ItemCount(hDlg));
            EXPECT_EQ(step.combo, ComboItems(hCombo));
        }
    });
}

TEST_F(ImportDialog, EnterDoesNothingEscapeStoresRaw)
{
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    // Recorded here and checked after the dialog has ended, so that Escape is still pressed when
    // Enter has wrongly closed the dialog.
    bool stillOpenAfterEnter = false;
    INT_PTR result = RunDialog(dlg, [&](HWND hDlg) {
        ::CheckDlgButton(hDlg, IDC_IMPORT_RAW, BST_UNCHECKED);
        HWND hFocus = ::GetDlgItem(hDlg, IDC_BROWSE);
        ::SetFocus(hFocus);
        ::PostMessageA(hFocus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        ::PostMessageA(hFocus, WM_KEYUP, VK_RETURN, 0xC01C0001);
        // The keys are posted, so they take effect only when the queue is worked off. It has to be
        // emptied between the two keys, otherwise a dialog closed by Enter could not be told from
        // one closed by Escape.
        PumpQueuedMessages();
        stillOpenAfterEnter = ::IsWindowVisible(hDlg) != FALSE;
        ::PostMessageA(hFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageA(hFocus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        PumpQueuedMessages();
        // An ended dialog is hidden at once and destroyed only once this
        // body returns to the dialog's own loop.
        EXPECT_FALSE(::IsWindowVisible(hDlg)) << "Escape did not end the dialog";
    });
    EXPECT_TRUE(stillOpenAfterEnter);
    EXPECT_EQ(IDCANCEL, result);
    ExitTool();
    // The box was unchecked before Escape, and that is stored although the dialog ended as
    // cancelled.
    EXPECT_EQ(0, RegInt(kDialogSection, "Raw"));
}

TEST_F(ImportDialog, ScanShowsOneBoxPerBadFileAndListsTheRest)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F");
    WriteMeas(f, {"a.orb6"});
    // Not even JSON, so this file is worth a box. It lies between two good files by name, which
    // shows that the scan goes on after it.
    WriteFile(f + "b.orb6", "this is not JSON");
    WriteMeas(f, {"c.orb6"});
    WriteFile(f + "d.orb6", "{\"Header\":{}}"); // not a measurement: skipped silently
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        std::vector<std::string> boxes = CollectMessageBoxes([&] { FirstScan(hDlg); });
        // One box for two unusable files: d.orb6 parses and is passed over without a word.
        EXPECT_EQ(Items({"ORB600 Import|QAX4 ORB600|Parse error"}), boxes);
        // The file written later is expected first, not the first by name.
        EXPECT_EQ(Items({"c.orb6", "a.orb6"}), ColumnTexts(::GetDlgItem(hDlg, IDC_MEAS_LIST), 0));
        EXPECT_FALSE(Visible(hDlg, IDC_EMPTY_NOTICE));
        EXPECT_FALSE(Visible(hDlg, IDC_PROGRESS));

        // A folder that is not there: an empty list, no message.
        boxes = CollectMessageBoxes([&] { TypeFolder(hDlg, temp.Path() + "missing\\"); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(0, ItemCount(hDlg));
        EXPECT_TRUE(Visible(hDlg, IDC_EMPTY_NOTICE));
        EXPECT_FALSE(Enabled(hDlg, IDC_IMPORT));
    });
}

// An empty list says why: a folder that is not there, or cannot be read, is
// named; one that is there says it holds no measurements.
TEST_F(ImportDialog, AnEmptyListTellsAMissingFolderFromOneWithoutMeasurements)
{
    ScratchFolder temp;
    const std::string missing = temp.Path() + "missing\\", empty = SubFolder(temp, "EMPTY"),
                      other = SubFolder(temp, "OTHER"), meas = SubFolder(temp, "MEAS");
    WriteFile(other + "d.orb6", "{\"Header\":{}}"); // not a measurement
    WriteMeas(meas, {"a.orb6"});
    const std::string noneThere = "No valid measurements in selected folder!";

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        // The missing folder comes twice, before and after a folder that exists, so the notice has
        // to change its text in both directions. OTHER holds a file that is no measurement and
        // gets the same words as an empty folder. MEAS comes last and has to hide the notice.
        struct Step {
            const std::string& folder;
            std::string notice; // empty: the notice hides
        } steps[] = {
            {missing, "The folder " + missing + " does not exist or cannot be read."},
            {empty, noneThere},
            {missing, "The folder " + missing + " does not exist or cannot be read."},
            {other, noneThere},
            {meas, ""},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.folder);
            TypeFolder(hDlg, step.folder);
            // If the dialog did not take the folder, the notice would speak of another one, so the
            // body ends here.
            ASSERT_EQ(step.folder, dlg.GetFolder().GetPath().str());
            EXPECT_EQ(!step.notice.empty(), Visible(hDlg, IDC_EMPTY_NOTICE));
            if (!step.notice.empty()) {
                EXPECT_EQ(step.notice, WindowText(::GetDlgItem(hDlg, IDC_EMPTY_NOTICE)));
            }
        }
    });
}

// A box of the scan runs a message loop, which may close the dialog or start
// the scan of another folder: the first scan ends at that file, without the
// boxes of the bad files after it.
TEST_F(ImportDialog, ScanEndsWhenTheDialogClosesOrAnotherFolderIsScannedDuringItsBox)
{
    ScratchFolder temp;
    // Three bad files, so that a scan which went on after the first box would show more than the
    // single one expected in both parts.
    const std::string bad = SubFolder(temp, "Bad"), good = SubFolder(temp, "Good");
    for (const char* name : {"b1.orb6", "b2.orb6", "b3.orb6"})
        WriteFile(bad + name, "this is not JSON");
    WriteMeas(good, {"g1.orb6"});
    WriteMeas(good, {"g2.orb6"});
    SetRegText(kDialogSection, "LastFolder", bad.c_str());

    {
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        const INT_PTR result = RunDialog(dlg, [&](HWND hDlg) {
            // Called while the box is still up. The command is posted and not sent, so the dialog
            // gets it from the message loop that the box runs, in the middle of the scan.
            BoxCloser closer([&](const ShownBox&) {
                ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            });
            FirstScan(hDlg);
            // One box of a possible three: after the dialog was closed, the scan did not reach the
            // second file.
            EXPECT_EQ(closer.Take().size(), 1u);
        });
        EXPECT_EQ(IDCANCEL, result);
    }
    {
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            // The closer calls back for each box it sees; the flag makes sure that the folder is
            // typed once, so a further box would be counted but would not start another scan.
            bool bTyped = false;
            BoxCloser closer([&](const ShownBox&) {
                if (bTyped)
                    return;
                bTyped = true;
                // TypeFolder would not do here, as it sends the notification and would run the
                // second scan inside this callback. Posting leaves it to the message loop.
                HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
                ::SetWindowTextA(hCombo, good.c_str());
                ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS),
                               reinterpret_cast<LPARAM>(hCombo));
            });
            FirstScan(hDlg);
            EXPECT_EQ(closer.Take().size(), 1u);
            // The list belongs to the second scan alone. The first one, which resumes after its
            // box, must neither clear it nor add to it.
            EXPECT_EQ(Items({"g2.orb6", "g1.orb6"}),
                      ColumnTexts(::GetDlgItem(hDlg, IDC_MEAS_LIST), 0));
            EXPECT_FALSE(Visible(hDlg, IDC_PROGRESS));
        });
    }
}

TEST_F(ImportDialog, ResizingMovesTheControlsAndIsRestoredCentred)
{
    // Where each control the dialog anchors goes when it grows by 100 x 50:
    // moved by dx, dy and grown by dw, dh.
    struct Move {
        int dx, dy, dw, dh;
    };
    // With the dialog 100 wider, the import button and the raw option move by half of that and so
    // keep their place relative to the middle. The list and its notice grow in both directions;
    // the notices at the bottom grow in width only and move down.
    const std::map<int, Move> expected = {
        {IDC_FOLDER_LABEL, {0, 0, 0, 0}},    {IDC_FOLDER, {0, 0, 100, 0}},
        {IDC_BROWSE, {100, 0, 0, 0}},        {IDC_MEAS_LIST, {0, 0, 100, 50}},
        {IDC_PROGRESS, {0, 50, 0, 0}},       {IDCANCEL, {100, 50, 0, 0}},
        {IDC_IMPORT, {50, 50, 0, 0}},        {IDC_IMPORT_RAW, {50, 50, 0, 0}},
        {IDC_EMPTY_NOTICE, {0, 0, 100, 50}}, {IDC_METER_NOTICE, {0, 50, 100, 0}},
        {IDC_RESULT, {0, 50, 100, 0}},
    };
    // Outlives the first dialog, because the stored size is compared with it after that dialog has
    // gone.
    RECT rcTemplate = {};
    {
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            ::GetWindowRect(hDlg, &rcTemplate);
            // The controls as the dialog anchors them: one added later is
            // checked too, once it has its place here.
            std::map<int, RECT> before;
            // The table and the dialog are compared both ways: this loop finds a control without
            // an expected place, the next one an expected control that the dialog does not anchor.
            for (const auto& pControl : dlg.GetControls()) {
                const int nID = pControl->m_nID;
                EXPECT_EQ(1u, expected.count(nID)) << "no place expected for control " << nID;
                EXPECT_NE(nullptr, ::GetDlgItem(hDlg, nID)) << "no control " << nID;
                before[nID] = ChildRect(hDlg, nID);
            }
            for (const auto& e : expected)
                EXPECT_EQ(1u, before.count(e.first)) << "control " << e.first << " not anchored";
            ::SetWindowPos(hDlg, nullptr, 0, 0, rcTemplate.right - rcTemplate.left + 100,
                           rcTemplate.bottom - rcTemplate.top + 50, SWP_NOMOVE | SWP_NOZORDER);
            // Stored at the exit, not before.
            EXPECT_EQ(-1, RegInt(kDialogSection, "Width"));
            for (const auto& b : before) {
                // Such a control has already been reported above; here there is nothing to compare
                // it with.
                const auto it = expected.find(b.first);
                if (it == expected.end())
                    continue;
                SCOPED_TRACE(b.first);
                const Move& e = it->second;
                const RECT& rc = b.second;
                RECT after = ChildRect(hDlg, b.first);
                EXPECT_EQ(rc.left + e.dx, after.left);
                EXPECT_EQ(rc.top + e.dy, after.top);
                EXPECT_EQ(rc.right - rc.left + e.dw, after.right - after.left);
                EXPECT_EQ(rc.bottom - rc.top + e.dh, after.bottom - after.top);
            }
            // The grip sits in the corner.
            RECT rcClient, rcGrip = ChildRect(hDlg, 100);
            ::GetClientRect(hDlg, &rcClient);
            // The grip is not in the table, so it is checked against the client area of the
            // enlarged dialog and not by how far it moved.
            EXPECT_EQ(rcClient.right, rcGrip.right);
            EXPECT_EQ(rcClient.bottom, rcGrip.bottom);
        });
    }
    // The size the dialog was given above, worked out from the template and not read back from the
    // window.
    const int w = rcTemplate.right - rcTemplate.left + 100;
    const int h = rcTemplate.bottom - rcTemplate.top + 50;
    // The size reaches the registry only here, so this has to come before the two checks.
    ExitTool();
    EXPECT_EQ(w, RegInt(kDialogSection, "Width"));
    EXPECT_EQ(h, RegInt(kDialogSection, "Height"));

    // The next start: the stored size, centred over the host's window.
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        RECT rc, rcHost;
        ::GetWindowRect(hDlg, &rc);
        ::GetWindowRect(m_hHost, &rcHost);
        EXPECT_EQ(w, rc.right - rc.left);
        EXPECT_EQ(h, rc.bottom - rc.top);
        // One pixel of tolerance for the halving of odd sizes: a dialog 301 wide over a host from
        // 0 to 400 starts at 49 and ends at 350, and its centre comes out as 199 instead of 200.
        EXPECT_NEAR((rcHost.left + rcHost.right) / 2, (rc.left + rc.right) / 2, 1);
        EXPECT_NEAR((rcHost.top + rcHost.bottom) / 2, (rc.top + rc.bottom) / 2, 1);
    });
}

TEST_F(ImportDialog, NeverSmallerThanCreated)
{
    // A stored size below the template's is raised to it.
    SetRegInt(kDialogSection, "Width", 50);
    SetRegInt(kDialogSection, "Height", 40);
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        RECT rc;
        ::GetWindowRect(hDlg, &rc);
        // Since the stored size is too small to be used, the size the dialog comes up with is the
        // one it was created with, and it serves as the lower limit below.
        const int w0 = rc.right - rc.left, h0 = rc.bottom - rc.top;
        EXPECT_GT(w0, 50);
        EXPECT_GT(h0, 40);

        // Dragging the grip up and left stops at the created size; down and
        // right it grows with the mouse.
        HWND hGrip = ::GetDlgItem(hDlg, 100);
        // dx and dy are the way of the mouse, w and h the size expected in the end. The first drag
        // would take 150 from the width and 120 from the height and has to stop at w0 by h0.
        struct Drag {
            int dx, dy;
            int w, h;
        } drags[] = {{-150, -120, w0, h0}, {60, 30, w0 + 60, h0 + 30}};
        // The mouse in screen coordinates, given to the grip where it is now.
        auto mouse = [hGrip](UINT message, WPARAM keys, POINT screen) {
            ::ScreenToClient(hGrip, &screen);
            ::SendMessageA(hGrip, message, keys, MAKELPARAM(screen.x, screen.y));
        };
        for (const Drag& drag : drags) {
            ::SetWindowPos(hDlg, nullptr, 0, 0, w0, h0, SWP_NOMOVE | SWP_NOZORDER);
            // A point just inside the grip, turned into screen coordinates, because the grip
            // travels with the corner while the dialog is being resized.
            POINT start = {2, 2};
            ::ClientToScreen(hGrip, &start);
            mouse(WM_LBUTTONDOWN, MK_LBUTTON, start);
            // Half the way first, then the release at the full distance: for the second drag 30 by
            // 15, then 60 by 30. The expected size is that of the release, so its position has to
            // count as well.
            mouse(WM_MOUSEMOVE, MK_LBUTTON, {start.x + drag.dx / 2, start.y + drag.dy / 2});
            mouse(WM_LBUTTONUP, 0, {start.x + drag.dx, start.y + drag.dy});
            ::GetWindowRect(hDlg, &rc);
            EXPECT_EQ(drag.w, rc.right - rc.left);
            EXPECT_EQ(drag.h, rc.bottom - rc.top);
        }
        // The system asks for this limit when the user drags the frame, so sizing without the grip
        // has to stop at the same size.
        MINMAXINFO mmi = {};
        ::SendMessageA(hDlg, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        EXPECT_EQ(w0, mmi.ptMinTrackSize.x);
        EXPECT_EQ(h0, mmi.ptMinTrackSize.y);
    });
}

TEST_F(ImportDialog, DroppedItemsListTheirFolderAsBrowsingWould)
{
    ScratchFolder temp;
    const std::string last = SubFolder(temp, "Last"), a = SubFolder(temp, "A"),
                      b = SubFolder(temp, "B"), c = SubFolder(temp, "C");
    WriteMeas(last, {"l1.orb6"});
    WriteMeas(a, {"a1.orb6"});
    WriteMeas(b, {"b1.orb6"});
    WriteMeas(b, {"b2.orb6"});
    WriteMeas(c, {"c1.orb6"});
    WriteMeas(c, {"c2.orb6"});
    WriteMeas(c, {"c3.orb6"});
    SetRegText(kDialogSection, "LastFolder", last.c_str());
    // Never created; it stands for an item deleted between the drag and the drop.
    const std::string gone = temp.Path() + "gone";

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        EXPECT_TRUE(::GetWindowLongPtrA(hDlg, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        FirstScan(hDlg);
        // Each step starts from the folder the one before it has left, so the order belongs to the
        // test. The first item that is an existing folder wins over files named before it, and
        // with files alone the first one's folder counts.
        struct Step {
            const char* name;
            std::vector<std::string> dropped;
            std::string folder;
            int items;
            std::vector<std::string> combo;
        } steps[] = {
            {"a folder, named without a backslash",
             {WithoutBackslash(a)},
             a,
             1,
             {a + "#1", last + "#0"}},
            {"a file: its folder", {b + "b1.orb6"}, b, 2, {b + "#1", last + "#0"}},
            {"files and a folder: the first folder",
             {gone, a + "a1.orb6", WithoutBackslash(c), a},
             c,
             3,
             {c + "#1", last + "#0"}},
            // B has gained a measurement meanwhile.
            {"files only: the first file's folder",
             {b + "b2.orb6", a + "a1.orb6"},
             b,
             3,
             {b + "#1", last + "#0"}},
            {"the current folder again: nothing changes",
             {Upper(b)},
             b,
             3,
             {b + "#1", last + "#0"}},
            {"nothing that is still there: nothing changes",
             {gone, gone + "\\x.orb6"},
             b,
             3,
             {b + "#1", last + "#0"}},
        };
        // Before each drop a new file goes into the folder listed at that moment. The third step
        // puts late3 into B, so the fourth lists b1, b2 and late3. The last two add late5 and
        // late6 to B, and the count has to stay at 3, because neither drop may scan it again.
        int late = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // Listed only if the current folder is scanned again.
            const std::string lateName = "late" + std::to_string(++late) + ".orb6";
            WriteMeas(dlg.GetFolderFieldText().str(), {lateName.c_str()});
            DropOn(hDlg, step.dropped);
            // Dropping B in upper case leaves the field in its old spelling, which shows that the
            // same folder was recognised and not set anew.
            EXPECT_EQ(step.folder, WindowText(hCombo));
            EXPECT_EQ(step.folder, dlg.GetFolderFieldText().str());
            EXPECT_EQ(step.items, ItemCount(hDlg));
            EXPECT_EQ(step.combo, ComboItems(hCombo));
        }
    });
}

// The field may hold a folder typed and not yet listed: a drop compares with
// the folder listed, not with the text.
TEST_F(ImportDialog, DropOfTheFolderJustTypedListsIt)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), b = SubFolder(temp, "B");
    WriteMeas(a, {"a1.orb6"});
    WriteMeas(b, {"b1.orb6"});
    WriteMeas(b, {"b2.orb6"});
    SetRegText(kDialogSection, "LastFolder", a.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        FirstScan(hDlg);
        ASSERT_EQ(1, ItemCount(hDlg));
        ::SetWindowTextA(hCombo, b.c_str());
        // The field says B, but no notification of leaving it was given, so A is still the folder
        // listed.
        DropOn(hDlg, {b});
        // A single item here would be A's, left in the list because the drop was taken for the
        // current folder.
        EXPECT_EQ(2, ItemCount(hDlg));
        EXPECT_EQ(b, dlg.GetFolder().GetPath().str());
        EXPECT_EQ(Items({b + "#1", a + "#0"}), ComboItems(hCombo));
    });
}

TEST_F(ImportDialog, F5ListsTheFolderAgainWhereverTheFocusIs)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "F"), g = SubFolder(temp, "G");
    WriteMeas(f, {"m0.orb6"});
    WriteMeas(g, {"g0.orb6"});
    SetRegText(kDialogSection, "UsedFolder0", f.c_str());
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        // The focus of a combo box with a text field is in its inner edit control, so that is
        // where the key has to arrive.
        HWND hEdit = ::FindWindowExA(hCombo, nullptr, "Edit", nullptr);
        ASSERT_NE(nullptr, hEdit);
        FirstScan(hDlg);
        ASSERT_EQ(1, ItemCount(hDlg));
        // Each step adds one file before the key is pressed. With m0 from the start the counts are
        // 2, 3 and 4, and a focus from which F5 does not work shows as a count that stays behind.
        struct Step {
            const char* name;
            HWND hFocus;
            int items;
        } steps[] = {
            {"in the list", ::GetDlgItem(hDlg, IDC_MEAS_LIST), 2},
            {"in the folder field", hEdit, 3},
            {"on a button", ::GetDlgItem(hDlg, IDC_BROWSE), 4},
        };
        int added = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            WriteMeas(f, {("m" + std::to_string(++added) + ".orb6").c_str()});
            PressF5(step.hFocus);
            EXPECT_EQ(step.items, ItemCount(hDlg));
            // Listing again does not touch the history: the folder keeps its single entry.
            EXPECT_EQ(Items({f + "#0"}), ComboItems(hCombo));
        }

        // A folder typed and not yet left is listed as a typed one.
        ::SetWindowTextA(hEdit, g.c_str());
        // The text was set without leaving the field, so the key alone has to make the dialog take
        // G over. The single item is G's; F holds four by now.
        PressF5(hEdit);
        EXPECT_EQ(1, ItemCount(hDlg));
        EXPECT_EQ(g, dlg.GetFolderFieldText().str());
        EXPECT_EQ(Items({g + "#1", f + "#0"}), ComboItems(hCombo));
    });
}
