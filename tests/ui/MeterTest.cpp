// The meter plugged in and pulled out: drive M: of the prefix stands for its
// volume, and the dialog is sent the notifications the system sends when a
// volume arrives or goes.

#include "UiHarness.h"
#include "resource.h"
#include "settings/ZrProfile.h"
#include "tests/support/StandInHost.h"

#include <dbt.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Drive M: of the prefix, whose folder (meter-volume beside dosdevices, as
// the test scripts link it) is there while the volume is plugged in; N:
// (meter-volume-n) stands for a second meter.
class MeterVolume {
public:
    explicit MeterVolume(char cDrive = 'M') : m_cDrive(cDrive)
    {
        char szPrefix[MAX_PATH] = "";
        ::GetEnvironmentVariableA("WINEPREFIX", szPrefix, MAX_PATH);
        std::string folder =
            std::string("Z:") + szPrefix + "\\meter-volume" +
            (cDrive == 'M' ? "" : std::string("-") + static_cast<char>(cDrive | 0x20)) + "\\";
        for (char& c : folder)
            c = c == '/' ? '\\' : c;
        m_folder = folder;
        RemoveFolderTree(m_folder);
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    ~MeterVolume() { Remove(); }
    MeterVolume(const MeterVolume&) = delete;
    MeterVolume& operator=(const MeterVolume&) = delete;

    // Where the volume's files are written, and its drive.
    const std::string& Folder() const { return m_folder; }
    std::string Root() const { return std::string(1, m_cDrive) + ":\\"; }
    DWORD Unit() const { return 1u << (m_cDrive - 'A'); }
    bool Mapped() const { return ::GetFileAttributesA(Root().c_str()) != INVALID_FILE_ATTRIBUTES; }
    void Remove() { RemoveFolderTree(m_folder); }

private:
    char m_cDrive;
    std::string m_folder;
};

// As the system broadcasts it to every top-level window.
void SendVolumeChange(HWND hDlg, WPARAM nEvent, DWORD dwUnits)
{
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = dwUnits;
    ::SendMessageA(hDlg, WM_DEVICECHANGE, nEvent, reinterpret_cast<LPARAM>(&volume));
}

std::string Notice(HWND hDlg)
{
    return WindowText(::GetDlgItem(hDlg, IDC_METER_NOTICE));
}

} // namespace

using Meter = UiTest;

// Plugged in: the meter's folder (its root, or a folder one level below) is
// listed at once when the dialog lists nothing or its folder has gone;
// otherwise it is offered, and F6 or a click on the notice lists it.
TEST_F(Meter, PluggedInIsListedOrOffered)
{
    struct Case {
        const char* what;
        const char* meterFolder;  // under the volume's root; null: no meter
        bool listing;             // the dialog lists a folder of measurements
        bool listingGone;         // which is deleted before the meter comes
        const char* list;         // "" nothing happens, "now", "F6", "click"
        DWORD dwOtherUnits = 0;   // volumes that come with it
        bool bUnreadable = false; // the volume cannot be read
    } cases[] = {
        {"empty dialog, files at the root", "", false, false, "now"},
        {"empty dialog, the DATA folder", "DATA\\", false, false, "now"},
        {"the listed folder gone", "DATA\\", true, true, "now"},
        {"a folder listed: F6", "DATA\\", true, false, "F6"},
        {"a folder listed: a click", "DATA\\", true, false, "click"},
        {"a volume without measurements", nullptr, false, false, ""},
        {"with a volume before it that holds none", "DATA\\", false, false, "now", 1u << 2},
        {"a volume that cannot be read", "DATA\\", false, false, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder temp;
        const std::string listed = SubFolder(temp, "LISTED");
        WriteSmallMeas(listed, "L.orb6", false);
        MeterVolume drive;
        ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
        ::CreateDirectoryA((drive.Folder() + "EMPTY").c_str(), nullptr);
        if (c.meterFolder) {
            ::CreateDirectoryA((drive.Folder() + c.meterFolder).c_str(), nullptr);
            for (const char* name : {"M1.orb6", "M2.orb6"})
                WriteSmallMeas(drive.Folder() + c.meterFolder, name, false);
        }
        ProfileFreeAll(); // the last case's dialog left its folder in the cache
        SetRegText(kDialogSection, "LastFolder", c.listing ? listed.c_str() : "");
        const std::string meter = drive.Root() + (c.meterFolder ? c.meterFolder : "");

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            const std::string before = dlg.GetFolder().GetPath().str();
            if (c.listingGone) {
                ::DeleteFileA((listed + "L.orb6").c_str());
                ::RemoveDirectoryA(listed.c_str());
            }
            if (c.bUnreadable)
                drive.Remove();
            const Strings boxes = CollectMessageBoxes(
                [&] { SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, drive.Unit() | c.dwOtherUnits); });
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            const std::string list = c.list;
            if (list == "F6" || list == "click") {
                EXPECT_EQ(before, dlg.GetFolder().GetPath().str()) << "listed without asking";
                EXPECT_NE(std::string::npos, Notice(hDlg).find(meter)) << Notice(hDlg);
                if (list == "F6")
                    PostKey(::GetDlgItem(hDlg, IDC_MEAS_LIST), VK_F6);
                else
                    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_METER_NOTICE, STN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDC_METER_NOTICE)));
            }
            if (list.empty()) {
                EXPECT_EQ(before, dlg.GetFolder().GetPath().str());
                EXPECT_EQ("", Notice(hDlg));
                return;
            }
            EXPECT_EQ(meter, dlg.GetFolder().GetPath().str());
            EXPECT_EQ(meter, WindowText(::GetDlgItem(hDlg, IDC_FOLDER)));
            EXPECT_EQ(2, dlg.GetList().GetItemCount());
            EXPECT_EQ("", Notice(hDlg));
        });
    }
}

// Pulled out while its folder is listed: the notice says so, and an import
// of what went with it says so in one box and hands over nothing.
TEST_F(Meter, PulledOutIsSaidAndAnImportOfItHandsOverNothing)
{
    MeterVolume drive;
    ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
    const std::string data = drive.Folder() + "DATA\\";
    ::CreateDirectoryA(data.c_str(), nullptr);
    WriteSmallMeas(data, "A.orb6", true);
    WriteFile(data + "A.raw", std::string(48, '\x01'));
    WriteSmallMeas(data, "B.orb6", false);
    StandInHost host;
    ASSERT_TRUE(host.Running());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, drive.Root() + "DATA\\", [&](HWND hDlg) {
        ASSERT_EQ(2, dlg.GetList().GetItemCount());
        drive.Remove();
        SendVolumeChange(hDlg, DBT_DEVICEREMOVECOMPLETE, drive.Unit());
        EXPECT_NE(std::string::npos, Notice(hDlg).find("The drive " + drive.Root().substr(0, 2)))
            << Notice(hDlg);

        BoxCloser closer;
        ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        const std::vector<ShownBox> boxes = closer.Take();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes[0].text.find("None of the 2 measurements to import is still as listed"))
            << boxes[0].text;
    });
    EXPECT_TRUE(host.Commands().empty()) << testing::PrintToString(host.Commands());
}

// Pulled out and plugged in again as the same drive: the notice that it was
// removed goes, and the folder the list showed is listed again, with its
// files as they are now. Without that folder on it, the meter's folder found
// there is listed instead; an offer of another meter made before stays.
TEST_F(Meter, PluggedInAgainListsTheFolderAgain)
{
    struct Case {
        const char* what;
        const char* backFolder; // under the drive's root, where the files are when it is back
        bool bOffer;            // a second meter was offered before the drive went
        const char* listed;     // under the drive's root
    } cases[] = {
        {"its folder back", "DATA\\", false, "DATA\\"},
        {"another meter offered before", "DATA\\", true, "DATA\\"},
        {"back without its folder", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeterVolume drive;
        MeterVolume second('N');
        ASSERT_TRUE(drive.Mapped() && second.Mapped())
            << "no drives M: and N: for the meters (scripts/lib.sh, meter_drive)";
        ::CreateDirectoryA((drive.Folder() + "DATA").c_str(), nullptr);
        for (const char* name : {"A.orb6", "B.orb6"})
            WriteSmallMeas(drive.Folder() + "DATA\\", name, false);
        WriteSmallMeas(second.Folder(), "N.orb6", false);
        ProfileFreeAll(); // the last case's dialog left its folder in the cache
        SetRegText(kDialogSection, "LastFolder", (drive.Root() + "DATA\\").c_str());

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            ASSERT_EQ(2, dlg.GetList().GetItemCount());
            if (c.bOffer)
                SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, second.Unit());
            drive.Remove();
            SendVolumeChange(hDlg, DBT_DEVICEREMOVECOMPLETE, drive.Unit());
            ASSERT_NE(std::string::npos, Notice(hDlg).find("was removed")) << Notice(hDlg);

            ::CreateDirectoryA(drive.Folder().c_str(), nullptr);
            const std::string back = drive.Folder() + c.backFolder;
            ::CreateDirectoryA(back.c_str(), nullptr);
            for (const char* name : {"A.orb6", "B.orb6", "C.orb6"})
                WriteSmallMeas(back, name, false);
            const Strings boxes = CollectMessageBoxes(
                [&] { SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, drive.Unit()); });
            EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
            const std::string listed = drive.Root() + c.listed;
            EXPECT_EQ(listed, dlg.GetFolder().GetPath().str());
            EXPECT_EQ(listed, WindowText(::GetDlgItem(hDlg, IDC_FOLDER)));
            EXPECT_EQ(3, dlg.GetList().GetItemCount());
            EXPECT_EQ(c.bOffer ? "A meter was plugged in: " + second.Root() +
                                     ". Press F6 or click here to list it."
                               : "",
                      Notice(hDlg));
        });
    }
}

// While the first of four measurements with raw signals is with the host,
// the meter is pulled out: the other three are no longer there and none of
// them is handed over, each said. Or only their raw files go: they are
// handed over without them, the end of the run names them in one box, and
// their rows say YES* from then on.
TEST_F(Meter, WhatGoesDuringTheRunIsSaid)
{
    struct Case {
        const char* what;
        bool bPullOut; // else only the raw files go
        size_t nBoxes;
        const char* told;
        size_t nHandedOver;
        Strings raw; // the Raw column after the run
        const char* result;
    } cases[] = {
        {"the meter pulled out",
         true,
         3,
         "is no longer there",
         1,
         {"YES", "YES", "YES", "YES"},
         "Handed over: 1 of 4 measurements, 1 of them with raw signals. Failed: 3."},
        {"its raw files gone",
         false,
         1,
         "3 of the measurements were handed over without their raw signals",
         4,
         {"YES", "YES*", "YES*", "YES*"},
         "Handed over: 4 of 4 measurements, 1 of them with raw signals."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetHandOvers();
        MeterVolume drive;
        ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
        for (int i = 0; i < 4; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            WriteMeas(drive.Folder(),
                      MeterFile((name + ".orb6").c_str()).StartTime(1700000000 + i).StoreRaw());
            WriteFile(drive.Folder() + name + ".raw", std::string(48, '\x01'));
        }
        StandInHost host("-slow 22=1000"); // it goes while the host holds the first
        ASSERT_TRUE(host.Running());

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunImportDialog(dlg, drive.Root(), [&](HWND hDlg) {
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            const Strings names = ColumnTexts(hList, 0);
            ASSERT_EQ(4u, names.size());
            std::thread puller([&] {
                const DWORD start = ::GetTickCount();
                while (host.Commands().empty() || host.Commands().back() != "22") {
                    if (::GetTickCount() - start > 60000)
                        return;
                    ::Sleep(10);
                }
                if (c.bPullOut)
                    drive.Remove();
                else
                    for (size_t i = 1; i < names.size(); ++i)
                        ::DeleteFileA((drive.Folder() + names[i].substr(0, 1) + ".raw").c_str());
            });
            BoxCloser closer;
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            puller.join();
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(c.nBoxes, boxes.size()) << testing::PrintToString(boxes);
            for (const ShownBox& box : boxes)
                EXPECT_NE(std::string::npos, box.text.find(c.told)) << box.text;
            std::string said;
            for (const ShownBox& box : boxes)
                said += box.text + "\n";
            EXPECT_EQ(std::string::npos, said.find(names[0])) << said;
            for (size_t i = 1; i < names.size(); ++i)
                EXPECT_NE(std::string::npos, said.find(names[i])) << names[i] << " not named";
            EXPECT_EQ(c.raw, ColumnTexts(hList, 5));
            EXPECT_EQ(c.result, WindowText(::GetDlgItem(hDlg, IDC_RESULT)));
        });
        const Strings commands = host.Commands();
        EXPECT_EQ(3u, static_cast<size_t>(std::count(commands.begin(), commands.end(), "20 ok")))
            << testing::PrintToString(commands);
        EXPECT_EQ(c.nHandedOver,
                  static_cast<size_t>(std::count(commands.begin(), commands.end(), "22")));
        EXPECT_TRUE(HandOverLeftovers().empty());
    }
}

namespace {

FILETIME LastWrite(const std::string& path)
{
    FILETIME ft = {};
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    ::GetFileTime(h, nullptr, nullptr, &ft);
    ::CloseHandle(h);
    return ft;
}

void SetLastWrite(const std::string& path, const FILETIME& ft)
{
    HANDLE h =
        ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(::SetFileTime(h, nullptr, nullptr, &ft));
    ::CloseHandle(h);
}

} // namespace

// Meter A listed, then pulled out and meter B, with the same file names,
// plugged in under the same drive letter: nothing of B reaches the host
// under A's rows. Before the run the press counts what is no longer as
// listed and asks; a file that kept its size and time is caught when the
// run reads it again.
TEST_F(Meter, ASwappedMeterIsNeverHandedOverForTheListedOne)
{
    struct Case {
        const char* what;
        bool bSwapMeasurement; // else only the raw file of B.orb6
        bool bKeepStamps;      // B's files get A's sizes and times
        size_t nBoxes;
        const char* told; // by every box
        Strings commands;
    } cases[] = {
        {"another meter",
         true,
         false,
         1,
         "None of the 2 measurements to import is still as listed",
         {}},
        {"another raw file",
         false,
         false,
         1,
         "1 of the 2 measurements to import are no longer as listed",
         {"5", "26 ok", "2", "27", "20 ok", "20 ok", "20 ok", "22", "4"}},
        {"another meter, same sizes and times",
         true,
         true,
         2,
         "has changed since the folder was listed",
         {"5", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetHandOvers();
        MeterVolume drive;
        ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
        auto write = [&](const char* pszSerial, char cRaw) {
            for (const char* name : {"A", "B"})
                WriteMeas(drive.Folder(), MeterFile((std::string(name) + ".orb6").c_str())
                                              .Serial(pszSerial)
                                              .StartTime(1700000000 + name[0])
                                              .StoreRaw());
            for (const char* name : {"A", "B"})
                WriteFile(drive.Folder() + name + ".raw", std::string(48, cRaw));
        };
        write("SN1", '\x01');
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunImportDialog(dlg, drive.Root(), [&](HWND hDlg) {
            ASSERT_EQ(2, dlg.GetList().GetItemCount());
            const std::vector<std::string> files = {"A.orb6", "B.orb6", "A.raw", "B.raw"};
            std::vector<FILETIME> times;
            for (const std::string& file : files)
                times.push_back(LastWrite(drive.Folder() + file));
            ::Sleep(20); // the files written again get other times
            if (c.bSwapMeasurement) {
                drive.Remove();
                ::CreateDirectoryA(drive.Folder().c_str(), nullptr);
                write("SN2", '\x02');
            } else {
                WriteFile(drive.Folder() + "B.raw", std::string(48, '\x02'));
            }
            if (c.bKeepStamps)
                for (size_t i = 0; i < files.size(); ++i)
                    SetLastWrite(drive.Folder() + files[i], times[i]);
            BoxCloser closer;
            closer.AnswerWith(IDYES);
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            const std::vector<ShownBox> boxes = closer.Take();
            ASSERT_EQ(c.nBoxes, boxes.size()) << testing::PrintToString(boxes);
            for (const ShownBox& box : boxes)
                EXPECT_NE(std::string::npos, box.text.find(c.told)) << box.text;
        });
        EXPECT_EQ(c.commands, host.Commands());
        EXPECT_TRUE(HandOverLeftovers().empty());
    }
}

// Plugged in while an import runs (here during a box of the run): nothing
// changes until the run has ended, then the meter is offered.
TEST_F(Meter, PluggedInDuringAnImportIsTakenUpAfterIt)
{
    ScratchFolder temp;
    const std::string listed = SubFolder(temp, "LISTED");
    for (const char* name : {"A.orb6", "B.orb6"})
        WriteSmallMeas(listed, name, false);
    MeterVolume drive;
    ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
    WriteSmallMeas(drive.Folder(), "M.orb6", false);
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, listed, [&](HWND hDlg) {
        std::vector<std::string> seen;
        BoxCloser closer([&](const ShownBox&) {
            if (seen.empty())
                SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, drive.Unit());
            seen.push_back(dlg.GetFolder().GetPath().str() + "|" + Notice(hDlg));
        });
        ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(listed + "|", seen[0]);
        EXPECT_EQ(listed + "|", seen[1]);
        EXPECT_EQ(listed, dlg.GetFolder().GetPath().str());
        EXPECT_NE(std::string::npos, Notice(hDlg).find(drive.Root())) << Notice(hDlg);
    });
    EXPECT_EQ((Strings{"5", "26 ok", "2", "99", "26 ok", "2", "99", "4"}), host.Commands());
}

// A meter plugged in while a box of the press is up waits for the press,
// which imports from the folder it was aimed at only: meter A pulled out,
// the box saying none of it is there any more, meter B plugged in; nothing
// is handed over, and B is listed after.
TEST_F(Meter, PluggedInDuringAQuestionOfThePressWaitsForIt)
{
    MeterVolume a;
    MeterVolume b('N');
    ASSERT_TRUE(a.Mapped() && b.Mapped())
        << "no drives M: and N: for the meters (scripts/lib.sh, meter_drive)";
    const std::string data = a.Folder() + "DATA\\";
    ::CreateDirectoryA(data.c_str(), nullptr);
    WriteSmallMeas(data, "A1.orb6", true);
    WriteFile(data + "A1.raw", std::string(48, '\x01'));
    WriteSmallMeas(data, "A2.orb6", false);
    for (const char* name : {"B1.orb6", "B2.orb6"})
        WriteSmallMeas(b.Folder(), name, false);
    StandInHost host;
    ASSERT_TRUE(host.Running());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, a.Root() + "DATA\\", [&](HWND hDlg) {
        a.Remove();
        SendVolumeChange(hDlg, DBT_DEVICEREMOVECOMPLETE, a.Unit());
        std::string listedAtQuestion;
        BoxCloser closer([&](const ShownBox&) {
            if (!listedAtQuestion.empty())
                return;
            SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, b.Unit());
            listedAtQuestion = dlg.GetFolder().GetPath().str();
        });
        closer.AnswerWith(IDYES);
        ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        const std::vector<ShownBox> boxes = closer.Take();
        ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
        EXPECT_EQ(0u, boxes[0].text.find("None of the 2 measurements to import is still"))
            << boxes[0].text;
        EXPECT_EQ(a.Root() + "DATA\\", listedAtQuestion);
        EXPECT_EQ(b.Root(), dlg.GetFolder().GetPath().str());
        EXPECT_EQ((Strings{"B2.orb6", "B1.orb6"}),
                  ColumnTexts(::GetDlgItem(hDlg, IDC_MEAS_LIST), 0));
    });
    // A's measurements went with A, and B's were not the ones pressed on.
    EXPECT_TRUE(host.Commands().empty()) << testing::PrintToString(host.Commands());
}

// A meter only offered goes with its drive: F6 or a click on the notice then
// lists nothing. Another drive pulled out leaves the offer.
TEST_F(Meter, AnOfferGoesWithItsDrive)
{
    struct Case {
        const char* what;
        bool bOwnDrive; // the offered drive is pulled out, else another one
        bool bClick;    // listed by a click on the notice, else F6
    } cases[] = {
        {"its drive pulled out, then F6", true, false},
        {"its drive pulled out, then a click", true, true},
        {"another drive pulled out", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder temp;
        const std::string listed = SubFolder(temp, "LISTED");
        WriteSmallMeas(listed, "L.orb6", false);
        MeterVolume drive;
        ASSERT_TRUE(drive.Mapped()) << "no drive M: for the meter (scripts/lib.sh, meter_drive)";
        ::CreateDirectoryA((drive.Folder() + "DATA").c_str(), nullptr);
        WriteSmallMeas(drive.Folder() + "DATA\\", "M.orb6", false);
        ProfileFreeAll(); // the last case's dialog left its folder in the cache
        SetRegText(kDialogSection, "LastFolder", listed.c_str());

        CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
        RunDialog(dlg, [&](HWND hDlg) {
            FirstScan(hDlg);
            HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
            SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, drive.Unit());
            ASSERT_NE(std::string::npos, Notice(hDlg).find(drive.Root() + "DATA\\"))
                << Notice(hDlg);
            if (c.bOwnDrive) {
                drive.Remove();
                SendVolumeChange(hDlg, DBT_DEVICEREMOVECOMPLETE, drive.Unit());
                EXPECT_EQ("", Notice(hDlg));
            } else {
                SendVolumeChange(hDlg, DBT_DEVICEREMOVECOMPLETE, 1u << ('N' - 'A'));
                EXPECT_NE(std::string::npos, Notice(hDlg).find(drive.Root())) << Notice(hDlg);
            }
            const Strings boxes = CollectMessageBoxes([&] {
                if (c.bClick)
                    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_METER_NOTICE, STN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDC_METER_NOTICE)));
                else
                    PostKey(hList, VK_F6);
            });
            EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
            const std::string folder = c.bOwnDrive ? listed : drive.Root() + "DATA\\";
            EXPECT_EQ(folder, WindowText(::GetDlgItem(hDlg, IDC_FOLDER)));
            EXPECT_EQ((Strings{c.bOwnDrive ? "L.orb6" : "M.orb6"}), ColumnTexts(hList, 0));
        });
    }
}

// The drives plugged in are looked at once: one that came during a run is
// offered after it, not again after the next run, and a second meter that
// comes later is offered, not the first again.
TEST_F(Meter, APluggedInDriveIsLookedAtOnce)
{
    ScratchFolder temp;
    const std::string listed = SubFolder(temp, "LISTED");
    for (const char* name : {"A.orb6", "B.orb6"})
        WriteSmallMeas(listed, name, false);
    MeterVolume drive;
    MeterVolume second('N');
    ASSERT_TRUE(drive.Mapped() && second.Mapped())
        << "no drives M: and N: for the meters (scripts/lib.sh, meter_drive)";
    WriteSmallMeas(drive.Folder(), "M.orb6", false);
    WriteSmallMeas(second.Folder(), "N.orb6", false);
    StandInHost host("-reply 2=7"); // a host error for each measurement: a box each
    ASSERT_TRUE(host.Running());

    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunImportDialog(dlg, listed, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        bool bPlugged = false;
        {
            BoxCloser closer([&](const ShownBox&) {
                if (!bPlugged) {
                    bPlugged = true;
                    SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, drive.Unit());
                }
            });
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
        }
        ASSERT_TRUE(bPlugged) << "the run showed no box to plug the meter in during";
        ASSERT_EQ("A meter was plugged in: " + drive.Root() +
                      ". Press F6 or click here to list it.",
                  Notice(hDlg));
        PostKey(hList, VK_F6);
        ASSERT_EQ((Strings{"M.orb6"}), ColumnTexts(hList, 0));

        // Back to the folder listed before, and a second run from it.
        DropOn(hDlg, {listed});
        ASSERT_EQ((Strings{"B.orb6", "A.orb6"}), ColumnTexts(hList, 0));
        ASSERT_EQ("", Notice(hDlg));
        TickAll(hList);
        {
            BoxCloser closer;
            ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0);
            EXPECT_EQ(2u, closer.Take().size()) << "the second run's boxes of the host's errors";
        }
        EXPECT_EQ("", Notice(hDlg)) << "the first meter offered again after the next run";

        SendVolumeChange(hDlg, DBT_DEVICEARRIVAL, second.Unit());
        EXPECT_NE(std::string::npos, Notice(hDlg).find(second.Root())) << Notice(hDlg);
        EXPECT_EQ((Strings{"B.orb6", "A.orb6"}), ColumnTexts(hList, 0));
    });
}
