/*
 * Runs qax4sim as a child process and reads back the record it writes. Start launches it and waits
 * for its window, and the destructor asks that window to close and waits for the end. Commands and
 * KeptNames open the record file anew on each call, so they report what has been written by then.
 * In a line of it, field 0 is the command code, field 1 the slot and field 4 what the host found.
 */
#include "StandInHost.h"

#include "framework/FindHandle.h"
#include "handover/HandOverNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const DWORD kTimeout = 60000;

// The tab-separated fields of a line of the host's record.
std::vector<std::string> RecordFields(const std::string& line)
{
    // Two tabs in a row give an empty field, so the later fields keep their index; an empty line
    // gives no fields at all.
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Whether a line of the record is of that slot; every line is of slot -1.
bool OfSlot(const std::vector<std::string>& fields, int nSlot)
{
    return nSlot < 0 || (fields.size() > 1 && fields[1] == std::to_string(nSlot));
}

} // namespace

// The scratch folder is declared before the other members: it exists when the record's path is
// taken from it, and is removed last, after m_process has ended a host still running in its own
// destructor.
StandInHost::StandInHost(const std::string& options)
    : m_pRecordFolder(std::make_unique<ScratchFolder>()), m_folder(BinFolder()),
      m_recordFile(m_pRecordFolder->Path() + "record.txt")
{
    Start(options);
}

StandInHost::StandInHost(const std::string& folder, const std::string& recordFile)
    : m_folder(folder), m_recordFile(recordFile)
{
}

StandInHost::~StandInHost()
{
    // False for a host that never showed a window or has already ended, so neither is waited for.
    if (::IsWindow(m_hWnd)) {
        ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        if (!m_process.WaitForExit(kTimeout))
            ADD_FAILURE() << "the stand-in host did not end within " << kTimeout / 1000
                          << " s of being closed";
    }
}

bool StandInHost::Start(const std::string& options)
{
    const std::string line = "qax4sim -n -record \"" + m_recordFile + "\" " + options;
    // Wine now and then fails to start a program on a loaded machine, or
    // starts it only to end it at once: that is asked again, and said.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        DWORD dwCode = 0;
        if (!m_process.Start(m_folder + "qax4sim.exe", line)) {
            std::fprintf(stderr, "qax4sim did not start (error %lu): %s\n", ::GetLastError(),
                         attempt < 3 ? "asking again" : "giving up");
            continue;
        }
        // A null window has two causes, a host that ended or one that is too slow; the
        // one-millisecond WaitForExit below tells them apart, and only the first is started again.
        m_hWnd = m_process.WaitForWindow(kTimeout);
        if (m_hWnd || !m_process.WaitForExit(1, &dwCode))
            break; // a window, or none in time from a host still running
        std::fprintf(stderr, "qax4sim ended with 0x%08lX before its window showed: %s\n",
                     static_cast<unsigned long>(dwCode),
                     attempt < 3 ? "asking again" : "giving up");
    }
    return m_hWnd != nullptr;
}

bool StandInHost::WaitForExit()
{
    return m_process.WaitForExit(kTimeout);
}

std::vector<std::string> StandInHost::Commands(int nSlot) const
{
    std::vector<std::string> commands;
    std::ifstream in(m_recordFile);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = RecordFields(line);
        if (!OfSlot(f, nSlot))
            continue;
        std::string c = f.empty() ? "" : f[0];
        // With " ok" in field 4, code 26 becomes "26 ok", without it "26 bad"; other codes, and
        // shorter lines, stay bare.
        if (f.size() > 4 && (c == "26" || c == "20"))
            c += f[4].find(" ok") != std::string::npos ? " ok" : " bad";
        commands.push_back(c);
    }
    return commands;
}

std::vector<std::string> StandInHost::KeptNames(int nSlot) const
{
    const std::string kKept = "kept ";
    std::vector<std::string> names;
    std::ifstream in(m_recordFile);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = RecordFields(line);
        // The rfind from position 0 is a prefix test: "kept a.orb6" yields "a.orb6".
        if (f.size() > 4 && OfSlot(f, nSlot) && f[0] == "22" && f[4].rfind(kKept, 0) == 0 &&
            f[4] != "kept nothing")
            names.push_back(f[4].substr(kKept.size()));
    }
    return names;
}

std::vector<std::string> HandOverLeftovers()
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    std::vector<std::string> left;
    // Whatever matches in the temporary folder is listed, whichever program made it; a pattern
    // without a match just adds nothing.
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
