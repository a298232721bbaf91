// "&Import selected..." in the dialog, against the stand-in host started in
// this program's folder: the commands the host receives, the folder history,
// the "Import Raw" box, and a clean temporary folder.

#include "handover/ImportRun.h"
#include "UiHarness.h"
#include "framework/File.h"
#include "handover/HandOverNames.h"
#include "handover/TempFiles.h"
#include "meas/FolderScan.h"
#include "meas/ZrFileSystem.h"
#include "resource.h"
#include "tests/support/FailingNew.h"
#include "tests/support/MeterJson.h"
#include "tests/support/StandInHost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

namespace {

const char kSection[] = "ORB600Import";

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
        SetRegText(kSection, ("UsedFolder" + std::to_string(i)).c_str(), history[i].c_str());
    }
    SetRegText(kSection, "LastFolder", f.c_str());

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
    EXPECT_EQ(f, RegText(kSection, "LastFolder"));
    EXPECT_EQ(f, RegText(kSection, "UsedFolder0"));
    EXPECT_EQ(history[3], RegText(kSection, "UsedFolder4"));
    EXPECT_EQ(history[9], RegText(kSection, "UsedFolder9"));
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
    SetRegText(kSection, "LastFolder", f.c_str());
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        TickAll(hList);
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
    SetRegText(kSection, "LastFolder", f.c_str());
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    size_t nBoxes = 0;
    const INT_PTR result = RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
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
    SetRegText(kSection, "LastFolder", a.c_str());
    StandInHost host;
    ASSERT_TRUE(host.Running());
    // A run would make the folder typed the last folder of the next case.
    for (bool bClicked : {false, true}) {
        SCOPED_TRACE(bClicked ? "clicked" : "a command without a click");
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            TickAll(hList);
            ::SetWindowTextA(::GetDlgItem(hDlg, IDC_FOLDER), b.c_str());
            const Strings boxes = CollectMessageBoxes([&] {
                if (bClicked)
                    ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
                else
                    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMPORT, BN_CLICKED), 0);
            });
            EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
            EXPECT_TRUE(host.Commands().empty()) << testing::PrintToString(host.Commands());
            EXPECT_EQ(b, dlg.m_pFolder->GetPath().str());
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
    SetRegText(kSection, "LastFolder", f.c_str());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
        Strings boxes = PressImport(hDlg);
        EXPECT_EQ((Strings{"ORB600 Import|QAX4 ORB600|WARNING! Connection with the main "
                           "application is not possible."}),
                  boxes);
    });
    ExitTool();
    EXPECT_EQ(f, RegText(kSection, "UsedFolder0"));
    EXPECT_EQ("<absent>", RegText(kSection, "UsedFolder1"));
}

TEST_F(DialogImport, AConversionErrorEndsTheRun)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    WriteSmallMeas(f, "E.orb6", false);
    WriteSmallMeas(f, "D.orb6", false, -1); // an invalid band count
    WriteSmallMeas(f, "C.orb6", false);
    SetRegText(kSection, "LastFolder", f.c_str());
    StandInHost host;
    ASSERT_TRUE(host.Running());
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        FirstScan(hDlg);
        TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
        Strings boxes = PressImport(hDlg);
        EXPECT_EQ((Strings{"ORB600 Import|QAX4 ORB600|D.orb6: Invalid 1/1-octave band count -1. "
                           "The import was stopped."}),
                  boxes);
    });
    // E before it stays imported, C is not converted, the slot is released.
    EXPECT_EQ((Strings{"5", "26 ok", "2", "27", "22", "4"}), host.Commands());
    EXPECT_TRUE(HandOverLeftovers().empty());
}

namespace {

struct FaultPlan {
    HandOverFileOp op;
    int nth;      // the operation of that kind to fail, from 1
    int seen = 0; // operations of that kind so far
    std::string failedPath;
};
FaultPlan* s_pPlan = nullptr;

bool PlannedFault(HandOverFileOp op, const char* pszPath)
{
    if (op != s_pPlan->op || ++s_pPlan->seen != s_pPlan->nth)
        return false;
    s_pPlan->failedPath = pszPath;
    return true;
}

class CCountingReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override { messages.push_back(strText.str()); }
    Strings messages;
};

// What the host may see of a measurement: all of it, or the start of it
// followed by 99 (it drops it), or nothing; never a file it found bad.
bool Allowed(const Strings& got, size_t& at, bool withRaw, bool& dropped)
{
    Strings full = {"26 ok", "2", "27"};
    if (withRaw)
        full.insert(full.end(), {"20 ok", "20 ok", "20 ok"});
    full.push_back("22");
    dropped = false;
    if (at >= got.size() || got[at] != "26 ok")
        return at >= got.size() || got[at] == "4" || got[at] == "26 ok";
    size_t n = 0;
    while (at + n < got.size() && n < full.size() && got[at + n] == full[n])
        ++n;
    if (n == full.size()) {
        at += n;
        return true;
    }
    // Without its raw signal (the raw file could not be opened).
    if (withRaw && n == 3 && at + 3 < got.size() && got[at + 3] == "22") {
        at += 4;
        return true;
    }
    if (n >= 3 && at + n < got.size() && got[at + n] == "99") {
        at += n + 1;
        dropped = true;
        return true;
    }
    return false;
}

} // namespace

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
    SetRegText(kSection, "LastFolder", a.c_str());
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
        EXPECT_EQ(a, dlg.m_pFolder->GetPath().str());
        EXPECT_EQ(a, WindowText(hCombo));
        std::vector<int> ticked;
        dlg.m_listMeas.GetCheckedRecords(ticked);
        ASSERT_EQ(1u, ticked.size());
        EXPECT_EQ("a2.orb6", dlg.m_pFolder->GetRecord(ticked[0])->m_strFileName.str());
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_IMPORT)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_PROGRESS)));
    });
}

// Measurement A with a raw signal and B without, scanned from a meter folder,
// imported against the stand-in host with a temporary folder of the test's own.
class ImportRunFaults : public testing::Test {
protected:
    void SetUp() override
    {
        m_meter = SubFolder(m_scratch, "meter");
        m_temp = SubFolder(m_scratch, "temp");
        WriteSmallMeas(m_meter, "A.orb6", true);
        WriteFile(m_meter + "A.raw", std::string(24, '\1'));
        WriteSmallMeas(m_meter, "B.orb6", false);
        char previous[MAX_PATH] = "";
        ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
        m_previousTmp = previous;
        ::SetEnvironmentVariableA("TMP", m_temp.c_str());

        struct : CORB600ScanSink {
            void OnEntry(const CORB600ScanEntry&) override {}
        } sink;
        m_folder = CORB600FolderScan(ZrPlatformFileSystem()).ScanFolder(m_meter.c_str(), sink);
        for (const char* name : {"A.orb6", "B.orb6"})
            for (int i = 0; i < m_folder->GetRecordCount(); ++i)
                if (m_folder->GetRecord(i)->m_strFileName == name)
                    m_chosen.push_back(i);
        m_request.hClientWnd = ::CreateWindowA("STATIC", "import test", WS_POPUP, 0, 0, 0, 0,
                                               nullptr, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        ::DestroyWindow(m_request.hClientWnd);
        ::SetEnvironmentVariableA("TMP", m_previousTmp.c_str());
    }

    ScratchFolder m_scratch;
    std::string m_meter;
    std::string m_temp;
    std::string m_previousTmp;
    std::unique_ptr<CORB600Folder> m_folder;
    std::vector<int> m_chosen; // A, B
    CORB600ImportRequest m_request;
};

// Every create, write, move, delete and read of a hand-over failed in turn: the
// host never gets a partial measurement, at most one message is shown, and
// nothing but a file whose deletion failed stays in the temporary folder.
TEST_F(ImportRunFaults, EveryFileOperationFailedInTurn)
{
    ASSERT_EQ(2u, m_chosen.size());
    StandInHost host;
    ASSERT_TRUE(host.Running());
    int runs = 0;
    for (HandOverFileOp op : {HandOverFileOp::Create, HandOverFileOp::Write, HandOverFileOp::Move,
                              HandOverFileOp::Delete, HandOverFileOp::Read}) {
        for (int nth = 1;; ++nth) {
            FaultPlan plan{op, nth, 0, {}};
            s_pPlan = &plan;
            SetHandOverFault(&PlannedFault);
            const size_t before = host.Commands().size();
            CCountingReporter reporter;
            ZrExchangeStatus status = ImportMeasurements(m_request, *m_folder, m_chosen, reporter);
            SetHandOverFault(nullptr);
            if (plan.seen < nth) {
                std::printf("%d operations of kind %d failed in turn\n", nth - 1,
                            static_cast<int>(op));
                break; // every operation of this kind has failed once
            }
            ++runs;
            SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth) + " " +
                         plan.failedPath);
            EXPECT_EQ(ZrExchangeStatus::Ok, status);
            Strings got = host.Commands();
            got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before));
            ASSERT_FALSE(got.empty());
            EXPECT_EQ("5", got.front());
            EXPECT_EQ("4", got.back());
            size_t at = 1;
            bool droppedA = false, droppedB = false;
            EXPECT_TRUE(Allowed(got, at, true, droppedA));
            if (!droppedA) {
                EXPECT_TRUE(Allowed(got, at, false, droppedB));
            }
            EXPECT_EQ(got.size() - 1, at) << testing::PrintToString(got);
            EXPECT_LE(reporter.messages.size(), 1u);
            if (droppedA || droppedB) {
                EXPECT_EQ(1u, reporter.messages.size());
            }
            // Only the raw signal is read; a failure says read, not write.
            if (op == HandOverFileOp::Read) {
                EXPECT_EQ(
                    Strings{"A.orb6: Cannot read the raw signal file. The import was stopped."},
                    reporter.messages);
            }

            Strings left = HandOverLeftovers();
            if (op == HandOverFileOp::Delete && !left.empty()) {
                EXPECT_EQ(Strings{plan.failedPath.substr(plan.failedPath.rfind('\\') + 1)}, left);
                for (const std::string& name : left)
                    ::DeleteFileA((m_temp + name).c_str());
            } else {
                EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
            }
        }
    }
    EXPECT_GT(runs, 10);
}

namespace {

const size_t kLargeAllocation = 4096; // the host file's header lists take 8 kB

// Takes the large allocations away when the conversion of the first
// measurement starts, before its host file is made, until a message is shown.
class CStarvingReporter : public CCountingReporter {
public:
    explicit CStarvingReporter(bool bAtStart) : m_bAtStart(bAtStart) {}
    ~CStarvingReporter() override { s_nFailAllocationsFrom = 0; }
    void Start(uint32_t) override
    {
        if (m_bAtStart && messages.empty())
            s_nFailAllocationsFrom = kLargeAllocation;
    }
    void ShowMessage(const CString& strText) override
    {
        s_nFailAllocationsFrom = 0;
        CCountingReporter::ShowMessage(strText);
    }

private:
    bool m_bAtStart;
};

// Takes them away once the signal files are created, before the raw signal
// is split.
bool StarveAtSignalFiles(HandOverFileOp op, const char* pszPath)
{
    if (op == HandOverFileOp::Create && std::strstr(pszPath, "\\~"))
        s_nFailAllocationsFrom = kLargeAllocation;
    return false;
}

} // namespace

// Without memory for the conversion the run ends with its message; the host
// drops what it was given and nothing stays in the temporary folder.
TEST_F(ImportRunFaults, NoMemoryEndsTheRun)
{
    ASSERT_EQ(2u, m_chosen.size());
    const Strings message = {
        "A.orb6: Not enough memory to convert the measurement. The import was stopped."};
    struct Case {
        const char* name;
        bool atStart; // else at the signal files
        Strings commands;
    } cases[] = {
        {"for the host file", true, {"5", "4"}},
        {"for the raw signal", false, {"5", "26 ok", "2", "27", "99", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CStarvingReporter reporter(c.atStart);
        SetHandOverFault(c.atStart ? nullptr : &StarveAtSignalFiles);
        const ZrExchangeStatus status =
            ImportMeasurements(m_request, *m_folder, m_chosen, reporter);
        SetHandOverFault(nullptr);
        EXPECT_EQ(ZrExchangeStatus::Ok, status);
        EXPECT_EQ(message, reporter.messages);
        EXPECT_EQ(c.commands, host.Commands());
        EXPECT_TRUE(HandOverLeftovers().empty()) << testing::PrintToString(HandOverLeftovers());
    }
}

// A raw signal larger than the temporary folder's free space is refused
// before anything is written or sent; kept back, it does not count.
TEST_F(ImportRunFaults, TemporaryFolderWithoutRoom)
{
    ASSERT_EQ(2u, m_chosen.size());
    ULARGE_INTEGER free;
    ASSERT_TRUE(::GetDiskFreeSpaceExA(m_temp.c_str(), &free, nullptr, nullptr));
    const uint64_t rawSize = free.QuadPart + (1ull << 30);
    // A sparse file: it takes no room of its own.
    CFile raw;
    ASSERT_TRUE(raw.Create((m_meter + "A.raw").c_str(), 0));
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(rawSize);
    const bool sized =
        ::SetFilePointerEx(raw.Handle(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(raw.Handle());
    raw.Close();
    if (!sized)
        GTEST_SKIP() << "this file system holds no sparse file of " << rawSize << " bytes";

    StandInHost host;
    ASSERT_TRUE(host.Running());
    CCountingReporter refused;
    EXPECT_EQ(ZrExchangeStatus::Ok, ImportMeasurements(m_request, *m_folder, m_chosen, refused));
    EXPECT_EQ((Strings{"5", "4"}), host.Commands());
    ASSERT_EQ(1u, refused.messages.size());
    const std::string head = "A.orb6: The temporary folder " + m_temp + " has ";
    const std::string& text = refused.messages[0];
    EXPECT_EQ(head, text.substr(0, head.size()));
    unsigned long long freeMB = 0, neededMB = 0;
    ASSERT_EQ(2, std::sscanf(text.c_str() + head.size(),
                             "%llu MB free; the hand-over needs %llu MB. The import was stopped.",
                             &freeMB, &neededMB))
        << text;
    EXPECT_EQ(". The import was stopped.", text.substr(text.size() - 25));
    EXPECT_GT(neededMB, rawSize >> 20);
    EXPECT_LT(freeMB, neededMB);
    EXPECT_TRUE(HandOverLeftovers().empty());

    m_request.bImportRaw = FALSE;
    CCountingReporter imported;
    EXPECT_EQ(ZrExchangeStatus::Ok, ImportMeasurements(m_request, *m_folder, m_chosen, imported));
    EXPECT_TRUE(imported.messages.empty()) << testing::PrintToString(imported.messages);
    EXPECT_EQ((Strings{"5", "4", "5", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "4"}),
              host.Commands());
}
