/*
 * Runs the dialog's import against a separate simulator process and gathers what the run did. A
 * StandInHost starts the process with a record file in its own scratch folder, and the destructor
 * asks it to close. Tests press the import button through PressImport, then compare the commands
 * parsed from that record and look for files left in the temporary folder.
 */
#include "ImportHarness.h"

#include "framework/FindHandle.h"
#include "handover/HandOverNames.h"
#include "resource.h"
#include "tests/support/MeterJson.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

void WriteSmallMeas(const std::string& folder, const char* name, bool storeRaw, int bands)
{
    WriteFile(folder + name, SmallOctaveMeterJson(2, bands, 3 + 6, storeRaw));
}

StandInHost::StandInHost(const std::string& options)
{
    char name[64];
    std::snprintf(name, sizeof(name), "import-record-%lu.txt",
                  static_cast<unsigned long>(::GetCurrentProcessId()));
    m_record = m_folder.Path() + name;
    m_process.Start(BinFolder() + "qax4sim.exe",
                    "qax4sim -n -record \"" + m_record + "\" " + options);
    // Waits up to 60 s; Running() reports a null handle as a host that did not start.
    m_hWnd = m_process.WaitForWindow(60000);
}

StandInHost::~StandInHost()
{
    // Skipped when no window came up or the host has already gone. Posting keeps the destructor
    // from blocking inside another process.
    if (::IsWindow(m_hWnd)) {
        ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        if (!m_process.WaitForExit(60000))
            ADD_FAILURE() << "the stand-in host did not end within 60 s of being closed";
    }
}

std::vector<std::string> StandInHost::Commands() const
{
    std::vector<std::string> commands;
    std::ifstream in(m_record);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '\t');)
            f.push_back(field);
        std::string c = f.empty() ? "" : f[0];
        // A verdict needs a fifth tab-separated field; a shorter line keeps its bare code. A "26"
        // line whose fifth field contains " ok" becomes "26 ok", otherwise "26 bad".
        if (f.size() > 4 && (c == "26" || c == "20"))
            c += f[4].find(" ok") != std::string::npos ? " ok" : " bad";
        commands.push_back(c);
    }
    return commands;
}

std::vector<std::string> HandOverLeftovers()
{
    // The path ends in a backslash, so patterns are appended directly. TMP is looked up first, so
    // a test that redirects it also redirects this search.
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    std::vector<std::string> left;
    for (std::string pattern : {std::string(kORB600ClientName) + "*", std::string("~*tmp")}) {
        WIN32_FIND_DATAA fd;
        CFindHandle find;
        if (!find.First((std::string(temp) + pattern).c_str(), fd))
            continue;
        do
            left.push_back(fd.cFileName);
        while (find.Next(fd));
    }
    return left;
}

void TickAll(HWND hList)
{
    Tick(hList, -1, true);
}

std::vector<std::string> PressImport(HWND hDlg)
{
    std::vector<std::string> boxes =
        CollectMessageBoxes([&] { ::SendDlgItemMessageA(hDlg, IDC_IMPORT, BM_CLICK, 0, 0); });
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_PROGRESS)));
    return boxes;
}
