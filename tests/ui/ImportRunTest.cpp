// "&Import selected..." in the dialog, against the stand-in host started in
// this program's folder: the commands the host receives, the folder history,
// the "Import Raw" box, and a clean temporary folder.

#include "UiHarness.h"
#include "resource.h"
#include "tests/support/BoxCloser.h"
#include "tests/support/FailingNew.h"
#include "tests/support/MeterJson.h"
#include "tests/support/StandInHost.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

} // namespace

using DialogImport = UiTest;

TEST_F(DialogImport, TickedMeasurementsReachTheHostInDisplayOrder)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    WriteSmallMeas(f, "A.orb6", true);
    WriteFile(f + "A.raw", std::string(48, '\x01'));
    WriteSmallMeas(f, "B.orb6", false);
    WriteSmallMeas(f, "C.orb6", true); // its raw file is missing
    // A full history with the folder in another letter case at index 4.
    std::string history[10];
    for (int i = 0; i < 10; ++i) {
        history[i] = i == 4 ? Upper(f) : temp.Path() + "H" + std::to_string(i) + "\\";
        SetRegText(kDialogSection, ("UsedFolder" + std::to_string(i)).c_str(), history[i].c_str());
    }
    SetRegText(kDialogSection, "LastFolder", f.c_str());

    struct Case {
        const char* name;
        bool importRaw;
        Strings commands;
    } cases[] = {
        // Name descending: C, B, A; C has no raw file, A's signal has three axes.
        {"with raw",
         true,
         {"5", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "26 ok", "2", "27", "20 ok",
          "20 ok", "20 ok", "22", "4"}},
        {"raw kept back",
         false,
         {"5", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetHandOvers();
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            // The field shows the history's spelling; the user types another.
            HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
            ::SetWindowTextA(hCombo, f.c_str());
            ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS),
                           reinterpret_cast<LPARAM>(hCombo));
            TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
            ::CheckDlgButton(hDlg, IDC_IMPORT_RAW, c.importRaw ? BST_CHECKED : BST_UNCHECKED);
            Strings boxes = PressImport(hDlg);
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            // The history rebuilt: the folder first, the old entry 4 gone.
            Strings combo = ComboItems(::GetDlgItem(hDlg, IDC_FOLDER));
            ASSERT_EQ(10u, combo.size());
            EXPECT_EQ(f + "#0", combo[0]);
            EXPECT_EQ(history[3] + "#0", combo[4]);
            EXPECT_EQ(history[5] + "#0", combo[5]);
        });
        EXPECT_EQ(c.commands, host.Commands());
        EXPECT_TRUE(HandOverLeftovers().empty());
    }
    ExitTool();
    EXPECT_EQ(f, RegText(kDialogSection, "LastFolder"));
    EXPECT_EQ(f, RegText(kDialogSection, "UsedFolder0"));
    EXPECT_EQ(history[3], RegText(kDialogSection, "UsedFolder4"));
    EXPECT_EQ(history[9], RegText(kDialogSection, "UsedFolder9"));
    // The meter's folder is only read.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((f + "A.$$$").c_str()));
}

// The run's message boxes dispatch what is posted to the dialog: a drop, F5
// and a second press of "Import selected..." arriving then change nothing,
// and the run ends on the records it started with.
TEST_F(DialogImport, NothingPostedDuringTheRunChangesItsRecords)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA"), other = SubFolder(temp, "OTHER");
    for (const char* name : {"A.orb6", "B.orb6", "C.orb6"})
        WriteSmallMeas(f, name, false);
    WriteSmallMeas(other, "X.orb6", false);
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        bool bPosted = false;
        BoxCloser closer([&](const ShownBox&) {
            if (bPosted)
                return;
            bPosted = true;
            ::PostMessageA(hDlg, WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock({other})), 0);
            ::PostMessageA(hList, WM_KEYDOWN, VK_F5, 0x003F0001);
            ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMPORT, BN_CLICKED), 0);
        });
        ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        EXPECT_EQ(3u, closer.Take().size()); // one per measurement, of one run
        PumpQueuedMessages();
        EXPECT_EQ((Strings{"C.orb6", "B.orb6", "A.orb6"}), ColumnTexts(hList, 0));
        EXPECT_EQ(f, WindowText(::GetDlgItem(hDlg, IDC_FOLDER)));
    });
    EXPECT_EQ((Strings{"5", "26 ok", "2", "99", "26 ok", "2", "99", "26 ok", "2", "99", "4"}),
              host.Commands());
    EXPECT_TRUE(HandOverLeftovers().empty());
}

// Closed while a box of the run is up, as a host or "End task" closes it:
// the run stops after that measurement and detaches, no box comes after it,
// and the dialog goes.
TEST_F(DialogImport, ClosedDuringABoxOfTheRunStopsItThenCloses)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (const char* name : {"A.orb6", "B.orb6", "C.orb6", "D.orb6"})
        WriteSmallMeas(f, name, false);
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    size_t nBoxes = 0;
    const INT_PTR result = RunImportDialog(dlg, f, [&](HWND hDlg) {
        BoxCloser closer([&](const ShownBox&) {
            if (++nBoxes == 2)
                ::PostMessageA(hDlg, WM_CLOSE, 0, 0);
        });
        ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        EXPECT_FALSE(::IsWindowVisible(hDlg)) << "the dialog stayed after the run";
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(2u, nBoxes);
    EXPECT_EQ((Strings{"5", "26 ok", "2", "99", "26 ok", "2", "99", "4"}), host.Commands());
    EXPECT_TRUE(HandOverLeftovers().empty());
}

// The field may differ from the folder listed (a folder typed, then the
// button pressed at once): the press lists the folder typed and imports
// nothing, since the user has not seen its measurements; the ticked ones of
// the old list are never paired with the raw files of the folder typed.
// Clicked, the press takes the focus from the field first; a command that
// comes without a click finds the field changed.
TEST_F(DialogImport, APressWithAFolderTypedAndNotListedListsItFirst)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), b = SubFolder(temp, "B");
    for (const std::string& folder : {a, b}) {
        WriteSmallMeas(folder, "M.orb6", true);
        WriteFile(folder + "M.raw", std::string(folder == a ? 48 : 24, '\x01'));
    }
    WriteSmallMeas(b, "N.orb6", false);
    StandInHost host;
    ASSERT_TRUE(host.Running());
    // A run would make the folder typed the last folder of the next case.
    for (bool bClicked : {false, true}) {
        SCOPED_TRACE(bClicked ? "clicked" : "a command without a click");
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunImportDialog(dlg, a, [&](HWND hDlg) {
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            ::SetWindowTextA(::GetDlgItem(hDlg, IDC_FOLDER), b.c_str());
            const Strings boxes = CollectMessageBoxes([&] {
                if (bClicked)
                    ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
                else
                    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMPORT, BN_CLICKED), 0);
            });
            EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
            EXPECT_TRUE(host.Commands().empty()) << testing::PrintToString(host.Commands());
            EXPECT_EQ(b, dlg.GetFolder().GetPath().str());
            EXPECT_EQ((Strings{"N.orb6", "M.orb6"}), ColumnTexts(hList, 0));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
        });
    }
}

TEST_F(DialogImport, WithoutAHostOneMessageAndTheHistoryStillMoves)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    WriteSmallMeas(f, "A.orb6", false);
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        Strings boxes = PressImport(hDlg);
        EXPECT_EQ((Strings{"ORB600 Import|QAX4 ORB600|WARNING! Connection with the main "
                           "application is not possible."}),
                  boxes);
        EXPECT_EQ("Nothing handed over: no connection with the main application.",
                  WindowText(::GetDlgItem(hDlg, IDC_RESULT)));
    });
    ExitTool();
    EXPECT_EQ(f, RegText(kDialogSection, "UsedFolder0"));
    EXPECT_EQ("<absent>", RegText(kDialogSection, "UsedFolder1"));
}

// A press with nothing ticked (a command posted, the button being disabled)
// still goes into the history, attaches and detaches; the next listing
// clears the result line.
TEST_F(DialogImport, APressWithNothingTickedAttachesAndDetaches)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    WriteSmallMeas(f, "A.orb6", false);
    StandInHost host;
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        Tick(::GetDlgItem(hDlg, IDC_MEAS_LIST), -1, false);
        Strings boxes = CollectMessageBoxes(
            [&] { ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMPORT, BN_CLICKED), 0); });
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        HWND hResult = ::GetDlgItem(hDlg, IDC_RESULT);
        EXPECT_EQ("Handed over: 0 of 0 measurements, 0 of them with raw signals.",
                  WindowText(hResult));
        PressF5(::GetDlgItem(hDlg, IDC_MEAS_LIST));
        EXPECT_EQ("", WindowText(hResult));
    });
    EXPECT_EQ((Strings{"5", "4"}), host.Commands());
    ExitTool();
    EXPECT_EQ(f, RegText(kDialogSection, "UsedFolder0"));
}

TEST_F(DialogImport, AConversionErrorEndsTheRun)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    WriteSmallMeas(f, "E.orb6", false);
    WriteSmallMeas(f, "D.orb6", false, -1); // an invalid band count
    WriteSmallMeas(f, "C.orb6", false);
    StandInHost host;
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        Strings boxes = PressImport(hDlg);
        EXPECT_EQ((Strings{"ORB600 Import|QAX4 ORB600|D.orb6: Invalid 1/1-octave band count -1. "
                           "The import was stopped."}),
                  boxes);
        EXPECT_EQ("Handed over: 1 of 3 measurements, 0 of them with raw signals. Failed: 1. "
                  "Left out: 1, the import ended at an error.",
                  WindowText(::GetDlgItem(hDlg, IDC_RESULT)));
    });
    // E before it stays imported, C is not converted, the slot is released.
    EXPECT_EQ((Strings{"5", "26 ok", "2", "27", "22", "4"}), host.Commands());
    EXPECT_TRUE(HandOverLeftovers().empty());
}

// A scan that runs out of memory half way, past the box that says so, leaves
// the folder listed before as it was: its rows, records, ticks, buttons and
// the field that names it; the progress bar goes.
TEST_F(DialogImport, AScanWithoutMemoryLeavesTheListedFolder)
{
    ScratchFolder temp;
    const std::string a = SubFolder(temp, "A"), many = SubFolder(temp, "MANY");
    WriteSmallMeas(a, "a1.orb6", false);
    WriteSmallMeas(a, "a2.orb6", false);
    // Enough entries that the scan's list of them outgrows 4 kB.
    for (int i = 0; i < 150; ++i)
        WriteSmallMeas(many, ("m" + std::to_string(i) + ".orb6").c_str(), false);
    SetRegText(kDialogSection, "LastFolder", a.c_str());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        HWND hCombo = ::GetDlgItem(hDlg, IDC_FOLDER);
        Tick(hList, 0, true);
        BoxCloser closer([](const ShownBox&) { s_nFailAllocationsFrom = 0; });
        ::SetWindowTextA(hCombo, many.c_str());
        s_nFailAllocationsFrom = 4096;
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(hCombo));
        s_nFailAllocationsFrom = 0;
        EXPECT_EQ(1u, closer.Take().size());
        EXPECT_EQ((Strings{"a2.orb6", "a1.orb6"}), ColumnTexts(hList, 0));
        EXPECT_EQ(a, dlg.GetFolder().GetPath().str());
        EXPECT_EQ(a, WindowText(hCombo));
        std::vector<int> ticked;
        dlg.GetList().GetCheckedRecords(ticked);
        ASSERT_EQ(1u, ticked.size());
        EXPECT_EQ("a2.orb6", dlg.GetFolder().GetRecord(ticked[0])->m_strFileName.str());
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_PROGRESS)));
    });
}
