// The folder scan over an in-memory file system that counts what the scan
// does, and over the machine's own in a private temporary folder: the same
// cases on both, each read on the calling thread and on workers, then what
// only the in-memory one can show.
#include "meas/FolderScan.h"
#include "ScanTrees.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> Names(const CORB600JsonArray& records)
{
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r->m_strFileName.str());
    return names;
}

std::string ParseFailure(const char* name, rapidjson::ParseErrorCode code, size_t offset)
{
    return std::string(name) + " ParseError " +
           (code == rapidjson::kParseErrorTermination ? "too deep: " : "") +
           rapidjson::GetParseError_En(code) + "@" + std::to_string(offset);
}

enum class Kind { File, Dir, Locked };

struct Entry {
    std::string path; // below the root
    std::string text;
    uint64_t nLength = 0;
    Kind kind = Kind::File;
};

Entry Folder(const char* path)
{
    return {path, "", 0, Kind::Dir};
}

// Held open by another reader while the scan runs.
Entry Locked(const char* path, const std::string& text)
{
    return {path, text, 0, Kind::Locked};
}

// A folder tree, the folder scanned in it and what the scan makes of it,
// each field named where a case sets it. The lists are sorted: the order of
// a real listing is the file system's.
struct ScanCase {
    explicit ScanCase(const char* pszCaseName) : pszName(pszCaseName) {}
    ScanCase& Tree(std::vector<Entry> arr)
    {
        arrEntries = std::move(arr);
        return *this;
    }
    // Scanned without and with a trailing backslash.
    ScanCase& Scanned(const char* psz)
    {
        pszFolder = psz;
        return *this;
    }
    ScanCase& Gives(ZrListResult r)
    {
        result = r;
        return *this;
    }
    ScanCase& Outcomes(std::vector<std::string> arr)
    {
        arrOutcomes = std::move(arr);
        return *this;
    }
    ScanCase& Messages(std::vector<std::string> arr)
    {
        arrMessages = std::move(arr);
        return *this;
    }
    ScanCase& Records(std::vector<std::string> arr)
    {
        arrRecords = std::move(arr);
        return *this;
    }
    // Measurement -> its raw file below the root, "" for none.
    ScanCase& RawFiles(std::map<std::string, std::string> map)
    {
        mapRawFiles = std::move(map);
        return *this;
    }
    // Every allocation of a text fails; what the scan asked for then.
    ScanCase& WithoutMemory(std::vector<size_t> arr)
    {
        bNoMemory = true;
        arrAllocations = std::move(arr);
        return *this;
    }

    const char* pszName;
    std::vector<Entry> arrEntries;
    const char* pszFolder = "";
    ZrListResult result = ZrListResult::Listed;
    std::vector<std::string> arrOutcomes;
    std::vector<std::string> arrMessages;
    std::vector<std::string> arrRecords;
    std::map<std::string, std::string> mapRawFiles;
    bool bNoMemory = false;
    std::vector<size_t> arrAllocations;
};

const ScanCase kScanCases[] = {
    ScanCase("MixedFolder")
        .Tree({
            Folder("DATA"),
            {"DATA\\c.orb6", kMeas},
            {"DATA\\UPPER.ORB6", kMeas}, // letter case does not count, as on Windows
            {"DATA\\bad.orb6", "{not json"},
            {"DATA\\bom.orb6", "\xEF\xBB\xBF{}"},
            {"DATA\\deep.orb6", std::string(kORB600MaxJsonDepth + 1, '[')},
            {"DATA\\a.orb6", R"({"Header":{"SerialNum":"S-a"},"TimeHistoryColumns":{}})"},
            Folder("DATA\\folder.orb6"),
            {"DATA\\nocolumns.orb6", R"({"Header":{}})"},
            {"DATA\\notes.txt", kMeas},
            {"DATA\\other.raw", kMeas},
            Folder("DATA\\sub"),
            {"DATA\\sub\\deeper.orb6", kMeas},
        })
        .Scanned("DATA")
        .Gives(ZrListResult::Listed)
        .Outcomes(
            {"UPPER.ORB6 Accepted", "a.orb6 Accepted",
             ParseFailure("bad.orb6", rapidjson::kParseErrorObjectMissName, 1),
             ParseFailure("bom.orb6", rapidjson::kParseErrorValueInvalid, 0), "c.orb6 Accepted",
             ParseFailure("deep.orb6", rapidjson::kParseErrorTermination, kORB600MaxJsonDepth + 1),
             "folder.orb6 OpenFailed", "nocolumns.orb6 NotMeasurement"})
        .Messages({"Parse error", "Parse error", "Parse error"})
        .Records({"UPPER.ORB6 raw=0", "a.orb6 raw=0 sn=S-a", "c.orb6 raw=0"}),
    ScanCase("RawFilesBesideAndInTheSiblingFolder")
        .Tree({
            Folder("DATA"),
            Folder("raw"),
            {"DATA\\beside.orb6", kRawStored},
            {"DATA\\beside.raw", "xyz"},
            {"DATA\\sibling.orb6", kRawStored},
            {"raw\\sibling.raw", "xyz"},
            {"DATA\\both.orb6", kRawStored},
            {"DATA\\both.raw", "xyz"},
            {"raw\\both.raw", "xyz"},
            {"DATA\\missing.orb6", kRawStored},
            {"DATA\\A.B.orb6", kRawStored},
            {"DATA\\A.raw", "xyz"},
            {"DATA\\notstored.orb6", kRawNotStored},
            {"DATA\\notstored.raw", "xyz"},
            {"DATA\\plain.orb6", kMeas},
            {"DATA\\dirraw.orb6", kRawStored},
            Folder("DATA\\dirraw.raw"),
        })
        .Scanned("DATA")
        .Gives(ZrListResult::Listed)
        .Outcomes({"A.B.orb6 Accepted", "beside.orb6 Accepted", "both.orb6 Accepted",
                   "dirraw.orb6 Accepted", "missing.orb6 Accepted", "notstored.orb6 Accepted",
                   "plain.orb6 Accepted", "sibling.orb6 Accepted"})
        .Records({"A.B.orb6 raw=2", "beside.orb6 raw=1", "both.orb6 raw=1", "dirraw.orb6 raw=2",
                  "missing.orb6 raw=2", "notstored.orb6 raw=0", "plain.orb6 raw=0",
                  "sibling.orb6 raw=1"})
        .RawFiles({{"beside.orb6", "DATA\\beside.raw"},
                   {"sibling.orb6", "raw\\sibling.raw"},
                   {"both.orb6", "DATA\\both.raw"}, // beside wins
                   {"missing.orb6", ""},
                   {"A.B.orb6", ""},
                   {"dirraw.orb6", ""}}),
    // Over the limit nothing is asked for; at the limit the text and its end.
    // 2^31, 2^32 and 2^32 + 1 bytes: what a 32-bit length, signed or not,
    // misreads as negative, 0 or 1.
    ScanCase("SizeLimitAndMemory")
        .Tree({
            Folder("DATA"),
            {"DATA\\over.orb6", "{", (1ull << 30) + 1},
            {"DATA\\2g.orb6", "{", 1ull << 31},
            {"DATA\\4g.orb6", "{", 1ull << 32},
            {"DATA\\4g1.orb6", "{", (1ull << 32) + 1},
            {"DATA\\limit.orb6", "{", 1ull << 30},
        })
        .Scanned("DATA")
        .Gives(ZrListResult::Listed)
        .Outcomes({"2g.orb6 TooBig", "4g.orb6 TooBig", "4g1.orb6 TooBig", "limit.orb6 NoMemory",
                   "over.orb6 TooBig"})
        .Messages({"File too big (max 1GB)", "File too big (max 1GB)", "File too big (max 1GB)",
                   "File too big (max 1GB)", "File too big. Not enough memory"})
        .WithoutMemory({(1u << 30) + 1}),
    ScanCase("LockedFileIsSkippedSilently")
        .Tree({Folder("DATA"), Locked("DATA\\locked.orb6", kMeas), {"DATA\\free.orb6", kMeas}})
        .Scanned("DATA")
        .Gives(ZrListResult::Listed)
        .Outcomes({"free.orb6 Accepted", "locked.orb6 OpenFailed"})
        .Records({"free.orb6 raw=0"}),
    ScanCase("EmptyFolder")
        .Tree({Folder("EMPTY"), {"EMPTY\\notes.txt", kMeas}})
        .Scanned("EMPTY")
        .Gives(ZrListResult::NoMatch),
    ScanCase("MissingFolder")
        .Tree({Folder("DATA")})
        .Scanned("MISSING")
        .Gives(ZrListResult::CannotList),
};

enum class FileSystem { Fake, Disk };

// Names, not bytes, when a case fails.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.pszName;
}
void PrintTo(FileSystem fs, std::ostream* os)
{
    *os << (fs == FileSystem::Fake ? "in memory" : "on disk");
}

std::unique_ptr<ScanTree> MakeTree(FileSystem fs)
{
    if (fs == FileSystem::Fake)
        return std::make_unique<FakeTree>();
    return std::make_unique<DiskTree>();
}

class FolderScanOn : public testing::TestWithParam<std::tuple<FileSystem, ScanCase, ScanMode>> {};

TEST_P(FolderScanOn, Case)
{
    const ScanCase& c = std::get<1>(GetParam());
    std::unique_ptr<ScanTree> tree = MakeTree(std::get<0>(GetParam()));
    std::map<std::string, uint64_t> lengths;
    for (const Entry& e : c.arrEntries) {
        if (e.kind == Kind::Dir)
            tree->Dir(e.path);
        else if (e.kind == Kind::Locked && !tree->Lock(e.path, e.text))
            GTEST_SKIP() << "no locked files on this file system";
        else if (e.kind == Kind::File)
            tree->File(e.path, e.text, e.nLength);
        lengths[e.path.substr(e.path.rfind('\\') + 1)] =
            std::max<uint64_t>(e.nLength, e.text.size());
    }

    const CString strFolder = tree->Path(c.pszFolder);
    for (const CString& strScanned : {strFolder, strFolder + "\\"}) {
        SCOPED_TRACE(strScanned.GetString());
        tree->ResetCounts();
        CORB600FolderScan scan(tree->Fs());
        SetMode(scan, std::get<2>(GetParam()));
        std::vector<size_t> allocations;
        if (c.bNoMemory)
            scan.SetAllocator([&](size_t n) -> char* {
                allocations.push_back(n);
                return nullptr;
            });
        // A record of an earlier scan, which every scan drops.
        CORB600JsonArray records;
        records.push_back(std::make_unique<CORB600Json>());
        CScanSink sink;
        EXPECT_EQ(scan.Scan(strScanned, records, sink), c.result);

        std::vector<std::string> outcomes, texts;
        for (const CORB600ScanEntry& e : sink.m_arrEntries)
            outcomes.push_back(OutcomeText(e));
        for (const auto& r : records) {
            texts.push_back(RecordText(*r));
            EXPECT_EQ(r->m_nFileSize, lengths[r->m_strFileName.str()]) << RecordText(*r);
        }
        EXPECT_EQ(Sorted(outcomes), c.arrOutcomes);
        EXPECT_EQ(Sorted(sink.m_arrMessages), c.arrMessages);
        EXPECT_EQ(Sorted(texts), c.arrRecords);
        EXPECT_EQ(sink.Steps(), static_cast<int>(sink.m_arrEntries.size()));
        std::sort(allocations.begin(), allocations.end());
        EXPECT_EQ(allocations, c.arrAllocations);
        for (const auto& raw : c.mapRawFiles)
            EXPECT_EQ(FindRawFile(strScanned, raw.first.c_str(), tree->Fs()),
                      raw.second.empty() ? CString() : tree->Path(raw.second))
                << raw.first;
        tree->CheckScan(strScanned);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FolderScan, FolderScanOn,
    testing::Combine(testing::Values(FileSystem::Fake, FileSystem::Disk),
                     testing::ValuesIn(kScanCases), testing::ValuesIn(kScanModes)),
    [](const testing::TestParamInfo<std::tuple<FileSystem, ScanCase, ScanMode>>& info) {
        return std::string(std::get<0>(info.param) == FileSystem::Fake ? "Fake_" : "Disk_") +
               std::get<2>(info.param).name + "_" + std::get<1>(info.param).pszName;
    });

INSTANTIATE_TEST_SUITE_P(FolderScan, FolderScanIn, testing::ValuesIn(kScanModes),
                         [](const testing::TestParamInfo<ScanMode>& info) {
                             return std::string(info.param.name);
                         });

// Only the in-memory listing has a known order.
TEST_P(FolderScanIn, RecordsAndEntriesFollowTheListingOrder)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\z.orb6", kMeas);
    fs.Add("D:\\DATA\\m.orb6", "[]");
    fs.Add("D:\\DATA\\a.orb6", kMeas);
    CORB600JsonArray records;
    CScanSink sink;
    Scan(fs, "D:\\DATA", records, sink);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"z.orb6", "a.orb6"}));
    std::vector<std::string> outcomes;
    for (const CORB600ScanEntry& e : sink.m_arrEntries)
        outcomes.push_back(OutcomeText(e));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"z.orb6 Accepted", "m.orb6 NotMeasurement",
                                                  "a.orb6 Accepted"}));
}

// A document that does not fit in memory skips its file with the message of
// a text that does not fit; the scan goes on with the next file.
TEST_P(FolderScanIn, DocumentWithoutMemoryIsSkipped)
{
    std::string rows = "[";
    for (int r = 0; r < 5000; ++r)
        rows += (r ? ",[" : "[") + std::to_string(r) + ",1,2,3,4,5,6,7]";
    const std::string big = MeterJson("", "", "", rows + "]");
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\A.orb6", kMeas);
    fs.Add("D:\\DATA\\B-big.orb6", big);
    fs.Add("D:\\DATA\\C.orb6", kMeas);
    SetJsonParseMemoryLimit(256 * 1024); // the big one needs about 5000 * 8 * 16 bytes
    CORB600JsonArray records;
    CScanSink sink;
    Scan(fs, "D:\\DATA", records, sink);
    SetJsonParseMemoryLimit(0);
    EXPECT_EQ((std::vector<std::string>{"A.orb6", "C.orb6"}), Names(records));
    EXPECT_EQ(std::vector<std::string>{"File too big. Not enough memory"}, sink.m_arrMessages);
    // The same file parses without the limit.
    Scan(fs, "D:\\DATA", records, sink);
    EXPECT_EQ(3u, records.size());
}

// The listing's size and the opened file's length differ when the file
// changed in between. A listing over the limit is refused as a file over it
// is: the record keeps 32 bits of size, and the list shows them signed.
TEST(FolderScan, ListedSizeOverTheLimitIsTooBig)
{
    const uint64_t length = kMeas.size();
    struct Case {
        uint64_t listed;
        bool accepted;
    } cases[] = {
        {length, true},
        {1ull << 30, true},
        {(1ull << 30) + 1, false},
        {1ull << 31, false},
        {1ull << 32, false},
        {(1ull << 32) + length, false}, // its low 32 bits are the true length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        CFakeFileSystem fs;
        CFakeFileSystem::File f;
        f.text = kMeas;
        f.nLength = length;
        f.nListedSize = c.listed;
        fs.Add("D:\\DATA\\m.orb6", f);
        CORB600JsonArray records;
        CScanSink sink;
        CORB600FolderScan(fs).Scan("D:\\DATA", records, sink);
        ASSERT_EQ(sink.m_arrEntries.size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(OutcomeText(sink.m_arrEntries[0]), "m.orb6 Accepted");
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0]->m_nFileSize, c.listed);
        } else {
            EXPECT_EQ(OutcomeText(sink.m_arrEntries[0]), "m.orb6 TooBig");
            EXPECT_EQ(sink.m_arrMessages, std::vector<std::string>{"File too big (max 1GB)"});
            EXPECT_TRUE(records.empty());
        }
    }
}

TEST_P(FolderScanIn, ShortReadIsSkippedSilently)
{
    CFakeFileSystem fs;
    CFakeFileSystem::File f;
    f.text = kMeas;
    f.nLength = f.text.size() + 10; // shrank after its length was taken
    fs.Add("D:\\DATA\\shrunk.orb6", f);
    CORB600JsonArray records;
    CScanSink sink;
    Scan(fs, "D:\\DATA", records, sink);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(sink.m_arrEntries.size(), 1u);
    EXPECT_EQ(sink.m_arrEntries[0].outcome, ORB600ScanOutcome::ReadFailed);
    EXPECT_TRUE(sink.m_arrMessages.empty());
}

// The process's threads, where the system counts them (Linux); 0 elsewhere.
size_t ThreadCount()
{
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 8, "Threads:") == 0)
            return std::stoul(line.substr(8));
#endif
    return 0;
}

// Taken before a scan: afterwards none of its workers runs on and no file it
// opened stays open. A joined thread leaves the count a moment after the join.
class CNothingLeft {
public:
    CNothingLeft() : m_nThreads(ThreadCount()) {}
    void Check(const CFakeFileSystem& fs) const
    {
        for (int i = 0; i < 1000 && ThreadCount() > m_nThreads; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_LE(ThreadCount(), m_nThreads) << "threads before: " << m_nThreads;
        EXPECT_EQ(fs.m_nOpenFiles, 0);
    }

private:
    size_t m_nThreads;
};

// One folder with every outcome, in a listing order that puts each next to
// different neighbours; the allocator fails for one size of text.
TEST(FolderScan, ParallelScanAgreesWithTheSequentialOneOnEveryOutcome)
{
    std::string rows = "[";
    for (int r = 0; r < 5000; ++r)
        rows += (r ? ",[" : "[") + std::to_string(r) + ",1,2,3,4,5,6,7]";
    const std::string bigDocument = MeterJson("", "", "", rows + "]");
    const std::string noMemoryText = kMeas + std::string(777, ' ');

    CFakeFileSystem fs;
    auto add = [&](const char* name, const std::string& text) {
        fs.Add(std::string("D:\\DATA\\") + name, text);
    };
    // A file of the given length (0: its text's), with one flag set.
    auto file = [](std::string text, uint64_t nLength,
                   bool CFakeFileSystem::File::*pFlag = nullptr) {
        CFakeFileSystem::File f;
        f.text = std::move(text);
        f.nLength = nLength;
        if (pFlag)
            f.*pFlag = true;
        return f;
    };
    auto addFile = [&](const char* name, CFakeFileSystem::File f) {
        if (!f.nLength)
            f.nLength = f.text.size();
        fs.Add(std::string("D:\\DATA\\") + name, f);
    };
    add("first.orb6", kMeas);
    add("bad.orb6", "{not json");
    addFile("huge.orb6", file("{", (1ull << 30) + 1));
    add("raw.orb6", kRawStored);
    add("raw.raw", "xyz");
    add("notmeas.orb6", R"({"Header":{}})");
    addFile("locked.orb6", file(kMeas, 0, &CFakeFileSystem::File::bLocked));
    add("rawgone.orb6", kRawStored);
    addFile("vanished.orb6", file(kMeas, 0, &CFakeFileSystem::File::bVanished));
    add("nomemory.orb6", noMemoryText);
    add("bigdoc.orb6", bigDocument);
    addFile("shrunk.orb6", file(kMeas, kMeas.size() + 1));
    addFile("folder.orb6", file("", 0, &CFakeFileSystem::File::bDirectory));
    add("last.orb6", R"({"Header":{"SerialNum":"S-z"},"TimeHistoryColumns":{}})");

    const struct {
        std::string outcome;
        const char* box;
    } expected[] = {
        {"first.orb6 Accepted", nullptr},
        {ParseFailure("bad.orb6", rapidjson::kParseErrorObjectMissName, 1), "Parse error"},
        {"huge.orb6 TooBig", "File too big (max 1GB)"},
        {"raw.orb6 Accepted", nullptr},
        {"notmeas.orb6 NotMeasurement", nullptr},
        {"locked.orb6 OpenFailed", nullptr},
        {"rawgone.orb6 Accepted", nullptr},
        {"vanished.orb6 OpenFailed", nullptr},
        {"nomemory.orb6 NoMemory", "File too big. Not enough memory"},
        {"bigdoc.orb6 NoMemory", "File too big. Not enough memory"},
        {"shrunk.orb6 ReadFailed", nullptr},
        {"folder.orb6 OpenFailed", nullptr},
        {"last.orb6 Accepted", nullptr},
    };
    std::vector<std::string> expectedLog;
    for (const auto& e : expected) {
        expectedLog.push_back("step");
        expectedLog.push_back(e.outcome);
        if (e.box)
            expectedLog.push_back(std::string("box ") + e.box);
    }
    const std::vector<std::string> expectedRecords = {
        "first.orb6 raw=0", "raw.orb6 raw=1", "rawgone.orb6 raw=2", "last.orb6 raw=0 sn=S-z"};

    SetJsonParseMemoryLimit(256 * 1024); // bigdoc needs about 5000 * 8 * 16 bytes
    std::map<std::string, std::vector<std::string>> logs, records;
    // Workers race differently each time.
    for (int round = 0; round < 10; ++round) {
        for (const ScanMode& mode : kScanModes) {
            CORB600FolderScan scan(fs);
            SetMode(scan, mode);
            scan.SetAllocator([&](size_t n) -> char* {
                return n == noMemoryText.size() + 1 ? nullptr : new (std::nothrow) char[n];
            });
            CORB600JsonArray arr;
            CScanSink sink;
            EXPECT_EQ(scan.Scan("D:\\DATA", arr, sink), ZrListResult::Listed);
            if (round == 0) {
                logs[mode.name] = sink.m_arrLog;
                records[mode.name] = RecordTexts(arr);
            } else {
                EXPECT_EQ(sink.m_arrLog, logs[mode.name]) << mode.name << " round " << round;
                EXPECT_EQ(RecordTexts(arr), records[mode.name]) << mode.name << " round " << round;
            }
        }
    }
    SetJsonParseMemoryLimit(0);
    EXPECT_EQ(logs[kSequential.name], expectedLog);
    EXPECT_EQ(records[kSequential.name], expectedRecords);
    for (const ScanMode& mode : kScanModes) {
        EXPECT_EQ(logs[mode.name], logs[kSequential.name]) << mode.name;
        EXPECT_EQ(records[mode.name], records[kSequential.name]) << mode.name;
    }
}

// The folder replaced by another or the window closed after the second
// entry: nothing more is heard, the records taken so far stay, and no
// worker is left.
TEST_P(FolderScanIn, CancelledScanKeepsTheRecordsTakenSoFar)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\a.orb6", kMeas);
    fs.Add("D:\\DATA\\b.orb6", "[");
    for (const char* name : {"c.orb6", "d.orb6", "e.orb6", "f.orb6"})
        fs.Add(std::string("D:\\DATA\\") + name, kMeas);
    const CNothingLeft nothingLeft;
    CORB600JsonArray records;
    CScanSink sink;
    sink.m_fnCancel = [](const std::vector<std::string>& log) {
        return std::count(log.begin(), log.end(), "step") == 2;
    };
    EXPECT_EQ(Scan(fs, "D:\\DATA", records, sink), ZrListResult::Listed);
    EXPECT_EQ(sink.m_arrLog, (std::vector<std::string>{
                                 "step", "a.orb6 Accepted", "step",
                                 ParseFailure("b.orb6", rapidjson::kParseErrorValueInvalid, 1),
                                 "box Parse error"}));
    EXPECT_EQ(Names(records), std::vector<std::string>{"a.orb6"});
    nothingLeft.Check(fs);
}

// What a worker throws is the scan's, at that file's turn: what came before
// is heard and kept, nothing after it, and no worker is left.
TEST_P(FolderScanIn, ExceptionWhileReadingEndsTheScanAtItsFile)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\a.orb6", kMeas);
    fs.Add("D:\\DATA\\b.orb6", "[");
    CFakeFileSystem::File thrower;
    thrower.text = kMeas;
    thrower.nLength = kMeas.size();
    thrower.bThrows = true;
    fs.Add("D:\\DATA\\t.orb6", thrower);
    fs.Add("D:\\DATA\\c.orb6", kMeas);
    fs.Add("D:\\DATA\\d.orb6", "[");
    const CNothingLeft nothingLeft;
    CORB600JsonArray records;
    CScanSink sink;
    try {
        Scan(fs, "D:\\DATA", records, sink);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "open of D:\\DATA\\t.orb6");
    }
    EXPECT_EQ(sink.m_arrLog, (std::vector<std::string>{
                                 "step", "a.orb6 Accepted", "step",
                                 ParseFailure("b.orb6", rapidjson::kParseErrorValueInvalid, 1),
                                 "box Parse error", "step"}));
    EXPECT_EQ(Names(records), std::vector<std::string>{"a.orb6"});
    nothingLeft.Check(fs);
}

// The allocator is called from the workers, but one call at a time: a test's
// allocator need not be thread-safe.
TEST_P(FolderScanIn, AllocatorIsCalledOneCallAtATime)
{
    CFakeFileSystem fs;
    for (int i = 0; i < 24; ++i)
        fs.Add("D:\\DATA\\M" + std::to_string(i) + ".orb6", kMeas);
    std::atomic<int> nInside{0};
    int nOverlaps = 0, nCalls = 0; // plain: a second caller at once is a race
    CORB600FolderScan scan(fs);
    SetMode(scan, GetParam());
    scan.SetAllocator([&](size_t n) -> char* {
        if (++nInside > 1)
            ++nOverlaps;
        ++nCalls;
        // Long enough for another worker to come in.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --nInside;
        return new (std::nothrow) char[n];
    });
    CORB600JsonArray records;
    CScanSink sink;
    scan.Scan("D:\\DATA", records, sink);
    EXPECT_EQ(records.size(), 24u);
    EXPECT_EQ(nCalls, 24);
    EXPECT_EQ(nOverlaps, 0);
}

// While the sink holds the calling thread (a message box waits for the user),
// the workers read ahead up to the bound and no further: a count of files,
// or bytes when a file's estimate (4 times its size) and the held bytes of
// the one before (about 3.4 times) pass them.
TEST(FolderScan, WorkersReadAheadOfAWaitingSinkUpToTheBound)
{
    const std::string text = RealisticMeterJson(
        150, [](int nRow, int nCell) { return std::to_string(nRow * 1000 + nCell); }, "");
    const uint64_t nSize = text.size();
    const struct {
        const char* name;
        CZrLookAhead limits;
        size_t nAhead; // files past the one whose turn it is
    } cases[] = {
        {"count", {3, 1ull << 30}, 3},
        {"bytes", {100, nSize * 6}, 1},
        {"one file over the bytes", {100, nSize * 3}, 0},
    };
    const size_t kFiles = 12;
    // A worker that passes the bound races the checks: each case goes thrice.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CFakeFileSystem fs;
            for (size_t i = 0; i < kFiles; ++i)
                fs.Add("D:\\DATA\\M" + std::to_string(100 + i) + ".orb6", text);

            std::mutex mutex;
            std::condition_variable opened;
            size_t nSteps = 0;  // under mutex
            size_t nOpened = 0; // files opened, under mutex
            size_t nTooFar = 0; // opens past the bound
            fs.m_onOpen = [&](const std::string& path) {
                std::lock_guard<std::mutex> lock(mutex);
                // The file whose turn it is has index nSteps or below.
                if (fs.IndexOf(path) > nSteps + c.nAhead)
                    ++nTooFar;
                ++nOpened;
                opened.notify_all();
            };
            CScanSink sink;
            size_t nReached = 0;
            sink.m_fnStep = [&] {
                std::lock_guard<std::mutex> lock(mutex);
                ++nSteps;
            };
            sink.m_fnEntry = [&](const CORB600ScanEntry&) {
                std::unique_lock<std::mutex> lock(mutex);
                const size_t nExpected = std::min(kFiles, nSteps + 1 + c.nAhead);
                if (opened.wait_for(lock, std::chrono::seconds(10),
                                    [&] { return nOpened >= nExpected; }))
                    ++nReached;
            };

            CORB600FolderScan scan(fs);
            scan.SetWorkers(3);
            scan.SetLookAhead(c.limits);
            CORB600JsonArray records;
            scan.Scan("D:\\DATA", records, sink);
            EXPECT_EQ(records.size(), kFiles);
            EXPECT_EQ(nReached, kFiles);
            EXPECT_EQ(nTooFar, 0u);
        }
}

} // namespace
