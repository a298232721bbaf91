// The folder scan under a real address-space limit: a measurement whose
// document does not fit is skipped with the message of a file too big for
// the memory, and the scan goes on with the next one; read on the calling
// thread and on workers. Built without the sanitizers, which reserve more
// address space than any limit allows.

#include "meas/FolderScan.h"
#include "tests/support/MeterJson.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// About 6 MB of text per 1,000,000 rows; each row of eight numbers takes its
// array and eight values, some 150 bytes of document.
void WriteBig(const std::string& path, int rows)
{
    std::string data = "[";
    for (int r = 0; r < rows; ++r)
        data += r ? ",[0,1,2,3,4,5,6,7]" : "[0,1,2,3,4,5,6,7]";
    std::ofstream(path, std::ios::binary) << MeterJson("", "\"rms_x\":1", "", data + "]");
}

struct Sink : CORB600ScanSink {
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        const char* message = ScanOutcomeMessage(entry.outcome);
        lines.push_back(entry.strName.str() + ": " + (message ? message : "accepted"));
    }
    std::vector<std::string> lines;
};

int Fail(const char* what)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    return 1;
}

} // namespace

int main()
{
    char folder[] = "/tmp/orb-memlimit-XXXXXX";
    if (!mkdtemp(folder))
        return Fail("no scratch folder");
    const std::string dir = folder;
    // Listing order is the file system's: the big one is told by its name.
    WriteBig(dir + "/big.orb6", 2000000); // ~38 MB of text, ~300 MB of document
    std::ofstream(dir + "/small.orb6") << MeterJson("", "\"rms_x\":1", "", "[[0,1]]");

    // Room for the text, not for its document.
    const rlim_t limit = 160ull << 20;
    rlimit rl = {limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        return Fail("setrlimit");

    int rc = 0;
    // The small file is read long before the big one's parse nears the limit.
    for (unsigned nWorkers : {0u, 2u}) {
        std::printf("%u workers:\n", nWorkers);
        CORB600JsonArray records;
        Sink sink;
        CORB600FolderScan scan(ZrPlatformFileSystem());
        scan.SetWorkers(nWorkers);
        scan.Scan(CString(folder), records, sink);

        for (const std::string& line : sink.lines)
            std::printf("%s\n", line.c_str());
        bool bigRefused = false, smallAccepted = false;
        for (const std::string& line : sink.lines) {
            bigRefused |= line == "big.orb6: File too big. Not enough memory";
            smallAccepted |= line == "small.orb6: accepted";
        }
        if (!bigRefused)
            rc = Fail("the big measurement was not refused for lack of memory");
        if (!smallAccepted || records.size() != 1 || records[0]->m_strFileName != "small.orb6")
            rc = Fail("the small measurement was not accepted");
    }

    std::remove((dir + "/big.orb6").c_str());
    std::remove((dir + "/small.orb6").c_str());
    rmdir(folder);
    return rc;
}
