// What the dialog remembers of what it handed over: the rows marked at the
// next start, the question before importing them again (and a close while
// a question of the press is up), and a record that fails without stopping
// an import. Against the stand-in host in this program's folder.

#include "UiHarness.h"
#include "handover/HandOverRecord.h"
#include "meas/ZrDateTime.h"
#include "resource.h"
#include "settings/ZrProfile.h"
#include "tests/support/MeterJson.h"
#include "tests/support/StandInHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

} // namespace

using HandOverMarks = UiTest;

// What was handed over is marked at the next start, its tip says when, and a
// second import of it is asked for in one box: all, only the new ones, or
// nothing.
TEST_F(HandOverMarks, ImportedBeforeIsMarkedAndAskedFor)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (int i = 0; i < 12; ++i)
        WriteSmallMeas(f, ("M" + std::to_string(10 + i) + ".orb6").c_str(), false);
    SetRegText(kDialogSection, "LastFolder", f.c_str());
    StandInHost host;
    ASSERT_TRUE(host.Running());
    auto kept = [&] {
        const Strings commands = host.Commands();
        return static_cast<long>(std::count(commands.begin(), commands.end(), "22"));
    };
    {
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            for (int item : {0, 1, 2})
                Tick(hList, item, true);
            EXPECT_TRUE(CollectMessageBoxes([&] {
                            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
                        }).empty());
        });
    }
    ASSERT_EQ(3, kept());

    struct Case {
        const char* what;
        int nAnswer;
        long nKept;
        int nMarked;
    } cases[] = {{"only the new ones", IDNO, 9, 3},
                 {"all again", IDYES, 12, 12},
                 {"none again", IDNO, 0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long nKeptBefore = kept();
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            int nMarked = 0;
            for (int item = 0; item < 12; ++item) {
                const int nRecord = static_cast<int>(dlg.GetList().GetItemData(item));
                if (dlg.GetList().HandedOverAt(nRecord) == 0)
                    continue;
                ++nMarked;
                EXPECT_NE(std::string::npos,
                          dlg.GetList().GetRowTip(item).str().find("Imported: handed over on "))
                    << dlg.GetList().GetRowTip(item).GetString();
            }
            EXPECT_EQ(c.nMarked, nMarked);
            Tick(hList, -1, true);
            BoxCloser closer;
            closer.AnswerWith(c.nAnswer);
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(1u, boxes.size());
            const std::string expected =
                c.nMarked == 3 ? "3 of the 12 ticked measurements were imported before"
                               : "All 12 ticked measurements were imported before";
            EXPECT_EQ(0u, boxes[0].text.find(expected)) << boxes[0].text;
        });
        EXPECT_EQ(c.nKept, kept() - nKeptBefore);
    }
    EXPECT_TRUE(HandOverLeftovers().empty());
}

// A record of hand-overs that is damaged, or that cannot be written: the
// import goes on, and one box says so. A second press on a record still
// unwritable says so again: its marks are lost too; a damaged one was
// written anew by the first.
TEST_F(HandOverMarks, ARecordThatFailsNeverStopsTheImport)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    for (const char* name : {"A.orb6", "B.orb6"})
        WriteSmallMeas(f, name, false);
    SetRegText(kDialogSection, "LastFolder", f.c_str());
    const std::string folder = m_appData.Path() + "Tarnwell\\ORB600 Import";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* told;
        size_t nToldAgain; // boxes of the second press
    } cases[] = {
        {"damaged",
         [&] {
             ::CreateDirectoryA((m_appData.Path() + "Tarnwell").c_str(), nullptr);
             ::CreateDirectoryA(folder.c_str(), nullptr);
             WriteFile(folder + "\\HandOvers.txt", "not a record of ours\n");
         },
         "is damaged", 0},
        {"cannot be written",
         [&] {
             ::CreateDirectoryA((m_appData.Path() + "Tarnwell").c_str(), nullptr);
             WriteFile(folder, "a file where the folder should be");
         },
         "cannot be written", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        Strings boxes, again;
        RunDialog(dlg, [&](HWND hDlg) {
            boxes = CollectMessageBoxes([&] {
                FirstScan(hDlg);
                TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
                ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            });
            BoxCloser closer;
            closer.AnswerWith(IDYES); // import them again
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            for (const ShownBox& box : closer.Take())
                if (box.text.find(c.told) != std::string::npos)
                    again.push_back(box.text);
        });
        ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
        EXPECT_NE(std::string::npos, boxes[0].find(c.told)) << boxes[0];
        EXPECT_EQ(c.nToldAgain, again.size()) << testing::PrintToString(again);
        const Strings commands = host.Commands();
        EXPECT_EQ(4, std::count(commands.begin(), commands.end(), "22"));
        ::DeleteFileA(folder.c_str());
        ::DeleteFileA((folder + "\\HandOvers.txt").c_str());
        ::RemoveDirectoryA(folder.c_str());
    }
}

namespace {

// A meter file written into the folder whose hand-over at nAt (0: none) is in
// the user's record before the dialog starts: times the test chooses, so
// that the question's date can be told apart from the other hand-overs.
struct HandedOver {
    const char* pszName;
    int64_t nAt;
    bool bRaw = false;
};

void WriteHandedOver(const std::string& folder, const std::vector<HandedOver>& files)
{
    CHandOverRecord record;
    for (const HandedOver& file : files) {
        const std::string text = SmallOctaveMeterJson(2, 1, 9, file.bRaw);
        WriteFile(folder + file.pszName, text);
        if (file.bRaw)
            WriteFile(folder + std::string(file.pszName, std::strlen(file.pszName) - 4) + "raw",
                      std::string(48, '\x01'));
        if (file.nAt == 0)
            continue;
        const std::unique_ptr<CORB600Json> pRecord = MakeRecord(text, file.pszName);
        ASSERT_NE(nullptr, pRecord) << file.pszName;
        ASSERT_TRUE(record.Add(*pRecord, file.nAt)) << record.TakeProblem().GetString();
    }
}

void TickOnly(HWND hList, const Strings& names)
{
    const Strings shown = ColumnTexts(hList, 0);
    Tick(hList, -1, false);
    for (size_t item = 0; item < shown.size(); ++item)
        if (std::find(names.begin(), names.end(), shown[item]) != names.end())
            Tick(hList, static_cast<int>(item), true);
}

} // namespace

// The question names how many were handed over before, of how many ticked,
// the last date and how many are new, each where its text says: counts that
// all differ, and a last hand-over that is neither the first nor the last
// row, so that a swap or the wrong date shows.
TEST_F(HandOverMarks, TheQuestionNamesItsCountsAndTheLastDate)
{
    const int64_t kLast = 1700090000;
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    ASSERT_NO_FATAL_FAILURE(WriteHandedOver(f, {{"A.orb6", 0},
                                                {"B.orb6", 1700007200},
                                                {"C.orb6", kLast},
                                                {"D.orb6", 1700000000},
                                                {"E.orb6", 0}}));
    const std::string last = FormatDateTime(kLast).str();
    struct Case {
        const char* what;
        Strings ticked;
        int nAnswer; // nothing imported: no host runs
        std::string text;
    } cases[] = {
        {"some ticked handed over before",
         {"A.orb6", "B.orb6", "C.orb6", "D.orb6", "E.orb6"},
         IDCANCEL,
         "3 of the 5 ticked measurements were imported before (the last on " + last +
             ").\n\nYes: import all 5 again.\nNo: import only the 2 new ones.\nCancel: import "
             "nothing."},
        {"all of them",
         {"B.orb6", "C.orb6", "D.orb6"},
         IDNO,
         "All 3 ticked measurements were imported before (the last on " + last +
             ").\n\nImport them again?"},
    };
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TickOnly(::GetDlgItem(hDlg, IDC_MEAS_LIST), c.ticked);
            BoxCloser closer;
            closer.AnswerWith(c.nAnswer);
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
            EXPECT_EQ(c.text, boxes[0].text);
        }
    });
}

// With raw signals gone since the folder was listed (a meter pulled out),
// the raw-signal question counts the measurements the first answer kept:
// after "only the new ones", not those left out.
TEST_F(HandOverMarks, TheRawSignalQuestionCountsWhatWillBeImported)
{
    ScratchFolder temp;
    const std::string f = SubFolder(temp, "DATA");
    ASSERT_NO_FATAL_FAILURE(WriteHandedOver(f, {{"A.orb6", 1700000000, true},
                                                {"B.orb6", 0, true},
                                                {"C.orb6", 0},
                                                {"D.orb6", 1700000000}}));
    struct Case {
        const char* what;
        int nAgain; // the answer to the question about those imported before
        const char* pszCounts;
    } cases[] = {
        {"only the new ones", IDNO, "1 of the 2"},
        {"all again", IDYES, "2 of the 4"},
    };
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, f, [&](HWND hDlg) {
        ASSERT_EQ(4, ::SendDlgItemMessageA(hDlg, IDC_MEAS_LIST, LVM_GETITEMCOUNT, 0, 0));
        ASSERT_EQ(BST_CHECKED, ::IsDlgButtonChecked(hDlg, IDC_IMPORT_RAW));
        for (const char* name : {"A.raw", "B.raw"})
            ASSERT_TRUE(::DeleteFileA((f + name).c_str())) << name;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // "No" to the raw signals: nothing is handed over, and no host runs.
            int nShown = 0;
            BoxCloser closer(
                [&](const ShownBox&) { closer.AnswerWith(nShown++ == 0 ? c.nAgain : IDNO); });
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(2u, boxes.size()) << testing::PrintToString(boxes);
            EXPECT_EQ(std::string("The raw signals of ") + c.pszCounts +
                          " measurements to import are no longer there (the meter may have been "
                          "removed).\n\nImport them without their raw signals?",
                      boxes[1].text);
        }
    });
}

// The host's close while a question of the press is up, then Yes: the press
// ends with nothing handed over, and the dialog closes.
TEST_F(HandOverMarks, ACloseDuringAQuestionOfThePressImportsNothing)
{
    struct Case {
        const char* what;
        std::vector<HandedOver> files;
        bool bRawGone; // A.raw deleted once listed
        bool bSent;    // WM_CLOSE sent, else posted
        const char* question;
    } cases[] = {
        {"the question before a re-import, a close posted",
         {{"A.orb6", 1700000000}, {"B.orb6", 1700000000}},
         false,
         false,
         "All 2 ticked measurements were imported before"},
        {"the raw-signal question, a close sent",
         {{"A.orb6", 0, true}, {"B.orb6", 0}},
         true,
         true,
         "The raw signals of 1 of the 2 measurements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetHandOvers();
        ProfileFreeAll(); // the last case's dialog left its folder in the cache
        ScratchFolder temp;
        const std::string f = SubFolder(temp, "DATA");
        ASSERT_NO_FATAL_FAILURE(WriteHandedOver(f, c.files));
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        const INT_PTR result = RunImportDialog(dlg, f, [&](HWND hDlg) {
            if (c.bRawGone) {
                ASSERT_TRUE(::DeleteFileA((f + "A.raw").c_str()));
            }
            BoxCloser closer([&](const ShownBox&) {
                if (c.bSent)
                    ::SendMessageA(hDlg, WM_CLOSE, 0, 0);
                else
                    ::PostMessageA(hDlg, WM_CLOSE, 0, 0);
            });
            closer.AnswerWith(IDYES);
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
            EXPECT_EQ(0u, boxes[0].text.find(c.question)) << boxes[0].text;
            EXPECT_FALSE(::IsWindowVisible(hDlg)) << "the dialog stayed after the question";
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_TRUE(host.Commands().empty()) << testing::PrintToString(host.Commands());
    }
}
