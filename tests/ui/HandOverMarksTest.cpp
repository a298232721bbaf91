// What the dialog remembers of what it handed over: the rows marked at the
// next start, the question before importing them again, and a record that
// fails without stopping an import. Against the stand-in host in this
// program's folder.

#include "UiHarness.h"
#include "resource.h"
#include "tests/support/StandInHost.h"

#include <algorithm>
#include <functional>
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
// import goes on, and one box says so.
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
    } cases[] = {
        {"damaged",
         [&] {
             ::CreateDirectoryA((m_appData.Path() + "Tarnwell").c_str(), nullptr);
             ::CreateDirectoryA(folder.c_str(), nullptr);
             WriteFile(folder + "\\HandOvers.txt", "not a record of ours\n");
         },
         "is damaged"},
        {"cannot be written",
         [&] {
             ::CreateDirectoryA((m_appData.Path() + "Tarnwell").c_str(), nullptr);
             WriteFile(folder, "a file where the folder should be");
         },
         "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        Strings boxes;
        RunDialog(dlg, [&](HWND hDlg) {
            boxes = CollectMessageBoxes([&] {
                FirstScan(hDlg);
                TickAll(::GetDlgItem(hDlg, IDC_MEAS_LIST));
                ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            });
        });
        ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
        EXPECT_NE(std::string::npos, boxes[0].find(c.told)) << boxes[0];
        const Strings commands = host.Commands();
        EXPECT_EQ(2, std::count(commands.begin(), commands.end(), "22"));
        ::DeleteFileA(folder.c_str());
        ::DeleteFileA((folder + "\\HandOvers.txt").c_str());
        ::RemoveDirectoryA(folder.c_str());
    }
}
