#include "ExchangeSite.h"

#include "exchange/Crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

const DWORD kTimeout = 60000;

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

} // namespace

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ExchangeSite::ExchangeSite() : m_host(m_folder.Path(), m_folder.Path() + "record.txt")
{
    m_folder.CopyFromBin("qax4sim.exe");
    m_folder.CopyFromBin("exchange_client.exe");
}

bool ExchangeSite::StartHost(const std::string& options)
{
    return m_host.Start(options);
}

bool ExchangeSite::WaitForHostExit()
{
    return m_host.WaitForExit();
}

bool ExchangeSite::StartClient(ToolProcess& client, const std::string& options,
                               const std::string& outFile)
{
    std::string line = "exchange_client -out " + Quoted(outFile) + " " + options;
    return client.Start(Folder() + "exchange_client.exe", line);
}

ClientRun ExchangeSite::RunClient(const std::string& options)
{
    ClientRun run;
    char name[32];
    std::snprintf(name, sizeof(name), "client%d.txt", ++m_nRuns);
    std::string outFile = Folder() + name;
    ToolProcess client;
    // Wine now and then fails to start a program on a loaded machine; that
    // is asked again, and said.
    bool started = false;
    for (int attempt = 1; attempt <= 3 && !started; ++attempt) {
        started = StartClient(client, options, outFile);
        if (!started)
            std::fprintf(stderr, "exchange_client did not start (error %lu): %s\n",
                         ::GetLastError(), attempt < 3 ? "asking again" : "giving up");
    }
    if (!started) {
        ADD_FAILURE() << "exchange_client could not be started";
        return run;
    }
    run.ended = client.WaitForExit(kTimeout);
    for (const std::string& line : ReadLines(outFile)) {
        if (line.compare(0, 4, "box\t") == 0) {
            // In "box\tHi\tBye" the tab is found at 6, so the caption is the two characters from 4
            // and the text starts at 7. Without a second tab the whole rest becomes the caption.
            size_t tab = line.find('\t', 4);
            run.boxes.push_back(
                {line.substr(4, tab - 4), tab == std::string::npos ? "" : line.substr(tab + 1)});
        } else {
            run.lines.push_back(line);
        }
    }
    return run;
}

std::vector<HostRecord> ExchangeSite::ReadRecord() const
{
    std::vector<HostRecord> records;
    for (const std::string& line : ReadLines(m_host.RecordFile())) {
        HostRecord r = {};
        int end = 0;
        int n = std::sscanf(line.c_str(), "%d\t%d\t%lX%n", &r.code, &r.slot, &r.tag, &end);
        if (n >= 3) {
            // The name is the fourth field; hand-over commands add a fifth.
            std::string rest = line.substr(static_cast<size_t>(end));
            if (!rest.empty() && rest[0] == '\t')
                rest.erase(0, 1);
            r.name = rest.substr(0, rest.find('\t'));
            records.push_back(r);
        }
    }
    return records;
}

unsigned long ExchangeSite::AreaId() const
{
    char longForm[MAX_PATH];
    DWORD n = ::GetLongPathNameA(Folder().c_str(), longForm, MAX_PATH);
    // A result of 0 is a failure and one of MAX_PATH or more a short buffer; the folder then stays
    // as it is. The form matters because the checksum runs over the path's characters.
    std::string folder = n > 0 && n < MAX_PATH ? std::string(longForm, n) : Folder();
    return Crc32(folder.data(), folder.size());
}
