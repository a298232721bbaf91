#include "meas/FolderScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const MEAS = R"({"TimeHistoryColumns":{}})";
const char* const RAW_STORED =
    R"({"MeasurementProperties":{"MeasProperties":{"TAG_STORE_RAW_53":1}},"TimeHistoryColumns":{}})";

// An in-memory folder tree with Windows paths; counts what the scan does.
class CFakeFileSystem : public CZrFileSystem {
public:
    struct File {
        std::string text;
        uint64_t nLength = 0; // may claim more than text holds
        bool bLocked = false;
        bool bDirectory = false;
    };

    void Add(const std::string& path, const std::string& text)
    {
        File f;
        f.text = text;
        f.nLength = text.size();
        Add(path, f);
    }
    void Add(const std::string& path, const File& f)
    {
        m_order.push_back(path);
        m_files[path] = f;
    }

    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override
    {
        m_patterns.push_back(strPattern.str());
        std::string pattern = strPattern.str();
        std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
        if (pattern.substr(folder.size()) != "*.orb6" || m_missingFolders.count(folder))
            return ZrListResult::CannotList;
        bool bAny = false;
        for (const std::string& path : m_order) {
            if (path.compare(0, folder.size(), folder) != 0 ||
                path.find('\\', folder.size()) != std::string::npos || path.size() < 5 ||
                path.compare(path.size() - 5, 5, ".orb6") != 0)
                continue;
            const File& f = m_files[path];
            CZrFindData fd;
            fd.strName = path.substr(folder.size()).c_str();
            fd.nSize = f.nLength;
            fd.bDirectory = f.bDirectory;
            bAny = true;
            fn(fd);
        }
        return bAny ? ZrListResult::Listed : ZrListResult::NoMatch;
    }

    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override
    {
        ++m_opens[strPath.str()];
        auto it = m_files.find(strPath.str());
        if (it == m_files.end() || it->second.bLocked || it->second.bDirectory)
            return nullptr;
        return std::make_unique<CReader>(it->second);
    }

    bool FileExists(const CString& strPath) override
    {
        m_lookups.push_back(strPath.str());
        auto it = m_files.find(strPath.str());
        return it != m_files.end() && !it->second.bDirectory;
    }

    std::map<std::string, int> m_opens;
    std::vector<std::string> m_lookups;
    std::vector<std::string> m_patterns;
    std::set<std::string> m_missingFolders;

private:
    class CReader : public CZrReadFile {
    public:
        explicit CReader(const File& f) : m_file(f) {}
        bool GetLength(uint64_t& n) override
        {
            n = m_file.nLength;
            return true;
        }
        bool Read(void* p, size_t n, size_t& nRead) override
        {
            nRead = std::min(n, m_file.text.size() - m_nPos);
            std::copy_n(m_file.text.data() + m_nPos, nRead, static_cast<char*>(p));
            m_nPos += nRead;
            return true;
        }

    private:
        const File& m_file;
        size_t m_nPos = 0;
    };

    std::vector<std::string> m_order;
    std::map<std::string, File> m_files;
};

class CRecordingSink : public CORB600ScanSink {
public:
    void OnStep() override { ++m_nSteps; }
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        m_entries.push_back(entry);
        if (const char* psz = ScanOutcomeMessage(entry.outcome))
            m_messages.push_back(psz);
    }

    int m_nSteps = 0;
    std::vector<CORB600ScanEntry> m_entries;
    std::vector<std::string> m_messages;
};

std::vector<std::string> Names(const CORB600JsonArray& records)
{
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r->m_strFileName.str());
    return names;
}

TEST(FolderScan, KeepsAcceptedFilesInListingOrder)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\c.orb6", MEAS);
    fs.Add("D:\\DATA\\bad.orb6", "{not json");
    fs.Add("D:\\DATA\\a.orb6", R"({"Header":{"SerialNum":"S-a"},"TimeHistoryColumns":{}})");
    CFakeFileSystem::File locked;
    locked.text = MEAS;
    locked.nLength = locked.text.size();
    locked.bLocked = true;
    fs.Add("D:\\DATA\\locked.orb6", locked);
    CFakeFileSystem::File dir;
    dir.bDirectory = true;
    fs.Add("D:\\DATA\\folder.orb6", dir);
    fs.Add("D:\\DATA\\nocolumns.orb6", R"({"Header":{}})");
    fs.Add("D:\\DATA\\notes.txt", MEAS);
    fs.Add("D:\\DATA\\sub\\deeper.orb6", MEAS);

    CORB600JsonArray records;
    CRecordingSink sink;
    EXPECT_EQ(CORB600FolderScan(fs).Scan("D:\\DATA\\", records, sink), ZrListResult::Listed);

    EXPECT_EQ(Names(records), (std::vector<std::string>{"c.orb6", "a.orb6"}));
    EXPECT_EQ(records[1]->m_strSerialNum, "S-a");
    EXPECT_EQ(records[1]->m_nFileSize,
              std::string(R"({"Header":{"SerialNum":"S-a"},"TimeHistoryColumns":{}})").size());
    EXPECT_EQ(sink.m_messages, std::vector<std::string>{"Parse error"});
    EXPECT_EQ(sink.m_nSteps, 6);
    std::vector<ORB600ScanOutcome> outcomes;
    for (const auto& e : sink.m_entries)
        outcomes.push_back(e.outcome);
    EXPECT_EQ(outcomes, (std::vector<ORB600ScanOutcome>{
                            ORB600ScanOutcome::Accepted, ORB600ScanOutcome::ParseError,
                            ORB600ScanOutcome::Accepted, ORB600ScanOutcome::OpenFailed,
                            ORB600ScanOutcome::OpenFailed, ORB600ScanOutcome::NotMeasurement}));
    EXPECT_EQ(sink.m_entries[1].parseError, rapidjson::kParseErrorObjectMissName);
    EXPECT_EQ(sink.m_entries[1].nErrorOffset, 1u);
    for (const auto& open : fs.m_opens)
        EXPECT_EQ(open.second, 1) << open.first;
}

TEST(FolderScan, SameFilesWithAndWithoutTrailingBackslash)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\M0001.orb6", MEAS);
    for (const char* pszFolder : {"D:\\DATA", "D:\\DATA\\"}) {
        CORB600JsonArray records;
        CRecordingSink sink;
        CORB600FolderScan(fs).Scan(pszFolder, records, sink);
        EXPECT_EQ(Names(records), std::vector<std::string>{"M0001.orb6"}) << pszFolder;
        EXPECT_EQ(fs.m_patterns.back(), "D:\\DATA\\*.orb6") << pszFolder;
    }
}

TEST(FolderScan, SizeLimitAndMemory)
{
    struct Case {
        uint64_t nLength;
        ORB600ScanOutcome outcome;
        const char* pszMessage;
        size_t nAllocated; // what the scan asked for; 0 when it asked nothing
    } cases[] = {
        {(1ull << 30) + 1, ORB600ScanOutcome::TooBig, "File too big (max 1GB)", 0},
        {1ull << 32, ORB600ScanOutcome::TooBig, "File too big (max 1GB)", 0},
        {1ull << 30, ORB600ScanOutcome::NoMemory, "File too big. Not enough memory",
         (1u << 30) + 1},
    };
    for (const Case& c : cases) {
        CFakeFileSystem fs;
        CFakeFileSystem::File f;
        f.nLength = c.nLength;
        fs.Add("D:\\DATA\\huge.orb6", f);
        size_t nAllocated = 0;
        CORB600FolderScan scan(fs);
        scan.SetAllocator([&](size_t n) -> char* {
            nAllocated = n;
            return nullptr;
        });
        CORB600JsonArray records;
        CRecordingSink sink;
        scan.Scan("D:\\DATA", records, sink);
        EXPECT_TRUE(records.empty()) << c.nLength;
        ASSERT_EQ(sink.m_entries.size(), 1u);
        EXPECT_EQ(sink.m_entries[0].outcome, c.outcome) << c.nLength;
        EXPECT_EQ(sink.m_messages, std::vector<std::string>{c.pszMessage}) << c.nLength;
        EXPECT_EQ(nAllocated, c.nAllocated) << c.nLength;
    }
}

// A document that does not fit in memory skips its file with the message of
// a text that does not fit; the scan goes on with the next file.
TEST(FolderScan, DocumentWithoutMemoryIsSkipped)
{
    std::string big = "{\"TimeHistoryColumns\":{},\"TimeHistory\":[";
    for (int r = 0; r < 5000; ++r)
        big += (r ? ",[" : "[") + std::to_string(r) + ",1,2,3,4,5,6,7]";
    big += "]}";
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\A.orb6", MEAS);
    fs.Add("D:\\DATA\\B-big.orb6", big);
    fs.Add("D:\\DATA\\C.orb6", MEAS);
    SetJsonParseMemoryLimit(256 * 1024); // the big one needs about 5000 * 8 * 16 bytes
    CORB600JsonArray records;
    CRecordingSink sink;
    CORB600FolderScan(fs).Scan("D:\\DATA", records, sink);
    SetJsonParseMemoryLimit(0);
    EXPECT_EQ((std::vector<std::string>{"A.orb6", "C.orb6"}), Names(records));
    EXPECT_EQ(std::vector<std::string>{"File too big. Not enough memory"}, sink.m_messages);
    // The same file parses without the limit.
    CORB600FolderScan(fs).Scan("D:\\DATA", records, sink);
    EXPECT_EQ(3u, records.size());
}

TEST(FolderScan, ShortReadIsSkippedSilently)
{
    CFakeFileSystem fs;
    CFakeFileSystem::File f;
    f.text = MEAS;
    f.nLength = f.text.size() + 10; // shrank after its length was taken
    fs.Add("D:\\DATA\\shrunk.orb6", f);
    CORB600JsonArray records;
    CRecordingSink sink;
    CORB600FolderScan(fs).Scan("D:\\DATA", records, sink);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(sink.m_entries.size(), 1u);
    EXPECT_EQ(sink.m_entries[0].outcome, ORB600ScanOutcome::ReadFailed);
    EXPECT_TRUE(sink.m_messages.empty());
}

TEST(FolderScan, NewScanDropsOldRecords)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\M0001.orb6", MEAS);
    fs.m_missingFolders.insert("D:\\GONE\\");
    CORB600JsonArray records;
    CRecordingSink sink;
    CORB600FolderScan scan(fs);
    scan.Scan("D:\\DATA", records, sink);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(scan.Scan("D:\\EMPTY", records, sink), ZrListResult::NoMatch);
    EXPECT_TRUE(records.empty());
    scan.Scan("D:\\DATA", records, sink);
    EXPECT_EQ(scan.Scan("D:\\GONE", records, sink), ZrListResult::CannotList);
    EXPECT_TRUE(records.empty());
}

TEST(FolderScan, OneStepPerMatchingEntry)
{
    CFakeFileSystem fs;
    for (int i = 0; i < 30; ++i)
        fs.Add("D:\\DATA\\M" + std::to_string(100 + i) + ".orb6", i % 3 ? MEAS : "[]");
    fs.Add("D:\\DATA\\other.raw", MEAS);
    CORB600JsonArray records;
    CRecordingSink sink;
    CORB600FolderScan(fs).Scan("D:\\DATA\\", records, sink);
    EXPECT_EQ(sink.m_nSteps, 30);
    EXPECT_EQ(records.size(), 20u);
}

TEST(FolderScan, RawStates)
{
    const char* const NOT_STORED =
        R"({"MeasurementProperties":{"MeasProperties":{"TAG_STORE_RAW_53":0}},"TimeHistoryColumns":{}})";
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\beside.orb6", RAW_STORED);
    fs.Add("D:\\DATA\\beside.raw", "");
    fs.Add("D:\\DATA\\sibling.orb6", RAW_STORED);
    fs.Add("D:\\raw\\sibling.raw", "");
    fs.Add("D:\\DATA\\missing.orb6", RAW_STORED);
    fs.Add("D:\\DATA\\notstored.orb6", NOT_STORED);
    fs.Add("D:\\DATA\\notstored.raw", "");
    CFakeFileSystem::File dir;
    dir.bDirectory = true;
    fs.Add("D:\\DATA\\dirraw.orb6", RAW_STORED);
    fs.Add("D:\\DATA\\dirraw.raw", dir);
    CORB600JsonArray records;
    CRecordingSink sink;
    CORB600FolderScan(fs).Scan("D:\\DATA", records, sink);
    std::map<std::string, int> states;
    for (const auto& r : records)
        states[r->m_strFileName.str()] = r->m_nRawState;
    EXPECT_EQ(states, (std::map<std::string, int>{{"beside.orb6", 1},
                                                  {"sibling.orb6", 1},
                                                  {"missing.orb6", 2},
                                                  {"notstored.orb6", 0},
                                                  {"dirraw.orb6", 2}}));
    // Raw files are looked up, never opened.
    EXPECT_EQ(fs.m_opens.count("D:\\DATA\\beside.raw"), 0u);
}

TEST(FindRawFile, Places)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\M0001.raw", "");
    fs.Add("D:\\raw\\M0002.raw", "");
    fs.Add("D:\\DATA\\A.B.raw", "");
    fs.Add("D:\\DATA\\A.raw", "");
    fs.Add("D:\\raw\\M0005.raw", "");
    fs.Add("D:\\DATA\\M0005.raw", "");
    fs.Add("raw\\Root.raw", "");
    fs.Add("DATA\\Rel.orb6", "");
    fs.Add("raw\\Rel.raw", "");
    struct Case {
        const char* pszFolder;
        const char* pszName;
        const char* pszResult;
    } cases[] = {
        {"D:\\DATA\\", "M0001.orb6", "D:\\DATA\\M0001.raw"},
        {"D:\\DATA", "M0001.orb6", "D:\\DATA\\M0001.raw"},
        {"D:\\DATA\\", "M0002.orb6", "D:\\raw\\M0002.raw"},
        {"D:\\DATA", "M0002.orb6", "D:\\raw\\M0002.raw"},
        {"D:\\DATA\\", "M0003.orb6", ""},
        {"D:\\DATA\\", "A.B.orb6", "D:\\DATA\\A.B.raw"},
        {"D:\\DATA\\", "M0005.orb6", "D:\\DATA\\M0005.raw"}, // beside wins
        // A root has no sibling folder: nothing relative to the current folder.
        {"D:\\", "Root.orb6", ""},
        {"\\", "Root.orb6", ""},
        // A relative folder's sibling is relative too.
        {"DATA", "Rel.orb6", "raw\\Rel.raw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRawFile(c.pszFolder, c.pszName, fs), c.pszResult)
            << c.pszFolder << " " << c.pszName;
    EXPECT_EQ(std::count(fs.m_lookups.begin(), fs.m_lookups.end(), "raw\\Root.raw"), 0);
}

} // namespace
