// The scan on the machine's own file system, in a private temporary folder.
#include "meas/FolderScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Runs the folder scan and the raw file lookup against real files and checks the records, outcomes
// and messages that come back. A fixture makes a fresh root folder for each test, and its helpers
// create folders and files below it while noting every path. A test builds its tree parents first,
// scans it with a collecting sink, and compares sorted results because a real listing has no fixed
// order. Paths keep Windows backslashes throughout and are turned into native ones just before a
// POSIX call.
const char* const MEAS = R"({"TimeHistoryColumns":{}})";
// Differs from MEAS by the stored-raw tag: a record from this text gets raw state 1 or 2 depending
// on whether its raw file is found, while one from MEAS stays 0.
const char* const RAW_STORED =
    R"({"MeasurementProperties":{"MeasProperties":{"TAG_STORE_RAW_53":1}},"TimeHistoryColumns":{}})";

#ifndef _WIN32
std::string Native(const CString& s)
{
    std::string t = s.str();
    std::replace(t.begin(), t.end(), '\\', '/');
    return t;
}
#endif

// Creates what the tests ask for under a fresh folder and removes it all,
// newest first, at the end.
class DiskFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        char buf[MAX_PATH];
        ::GetTempPathA(MAX_PATH, buf);
        // The process id keeps parallel test processes apart, and the counter keeps the tests
        // within one process apart.
        static int s_nCount = 0;
        CString s;
        s.Format("%sorbmeas%lu_%d", buf, ::GetCurrentProcessId(), ++s_nCount);
        m_strRoot = s;
        ASSERT_TRUE(::CreateDirectoryA(m_strRoot, nullptr));
#else
        // Must be a writable array, since mkdtemp replaces the six X characters in place.
        char tmpl[] = "/tmp/orbmeasXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        std::string t = tmpl;
        // The scan is given backslash paths on every platform; Native reverses this for the system
        // calls.
        std::replace(t.begin(), t.end(), '/', '\\');
        m_strRoot = t.c_str();
#endif
        // Goes in first so that it is removed last. If an assertion above fails, the list stays
        // empty and TearDown has nothing to remove.
        m_created.push_back({m_strRoot, true});
    }

    void TearDown() override
    {
        // RemoveDirectory and rmdir refuse a folder that still has contents, so entries go in
        // reverse order of creation.
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
#ifdef _WIN32
            if (it->second)
                ::RemoveDirectoryA(it->first);
            else
                ::DeleteFileA(it->first);
#else
            if (it->second)
                ::rmdir(Native(it->first).c_str());
            else
                ::unlink(Native(it->first).c_str());
#endif
        }
    }

    // Makes a single level, so the parent has to exist already. Failures use EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    CString Dir(const CString& strRel)
    {
        CString s = m_strRoot + "\\" + strRel;
#ifdef _WIN32
        EXPECT_TRUE(::CreateDirectoryA(s, nullptr)) << s.GetString();
#else
        EXPECT_EQ(::mkdir(Native(s).c_str(), 0755), 0) << s.GetString();
#endif
        m_created.push_back({s, true});
        return s;
    }

    // nLength beyond the text makes a sparse tail of zeros.
    CString File(const CString& strRel, const std::string& text, uint64_t nLength = 0)
    {
        CString s = m_strRoot + "\\" + strRel;
        // A length below the text size, including the default 0, is raised to it, so the text is
        // never cut short.
        if (nLength < text.size())
            nLength = text.size();
#ifdef _WIN32
        HANDLE h = ::CreateFileA(s, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << s.GetString();
        // The handle has to be closed before the scan runs, or the scan's exclusive open would be
        // refused.
        DWORD n = 0;
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(nLength);
        ::SetFilePointerEx(h, li, nullptr, FILE_BEGIN);
        ::SetEndOfFile(h);
        ::CloseHandle(h);
#else
        int fd = ::open(Native(s).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << s.GetString();
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(nLength)), 0);
        ::close(fd);
#endif
        m_created.push_back({s, false});
        return s;
    }

    CString m_strRoot; // no trailing backslash
    // Path and whether it is a folder, in creation order.
    std::vector<std::pair<CString, bool>> m_created;
};

class CCollectSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        m_outcomes.push_back({entry.strName.str(), entry.outcome});
        // Outcomes without a message yield null and are recorded in m_outcomes alone, which is how
        // the tests tell a silent skip from a reported one.
        if (const char* psz = ScanOutcomeMessage(entry.outcome))
            m_messages.push_back(psz);
    }
    std::vector<std::pair<std::string, ORB600ScanOutcome>> m_outcomes;
    std::vector<std::string> m_messages;
};

std::vector<std::pair<std::string, int>> Sorted(const CORB600JsonArray& records)
{
    std::vector<std::pair<std::string, int>> v;
    for (const auto& r : records)
        v.push_back({r->m_strFileName.str(), r->m_nRawState});
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(DiskFolder, ScansAFolderWithRawFilesInBothPlaces)
{
    Dir("DATA");
    Dir("raw");
    File("DATA\\M0001.orb6", RAW_STORED);
    File("DATA\\M0001.raw", "xyz");
    File("DATA\\M0002.orb6", RAW_STORED);
    File("raw\\M0002.raw", "xyz");
    File("DATA\\M0003.orb6", RAW_STORED);
    // Only the last extension is replaced, so the lookup wants A.B.raw; A.raw must not match, and
    // the state is 2.
    File("DATA\\A.B.orb6", RAW_STORED);
    File("DATA\\A.raw", "xyz");
    File("DATA\\M0004.orb6", MEAS);
    File("DATA\\bad.orb6", "\xEF\xBB\xBF{}");
    File("DATA\\readme.txt", MEAS);
    Dir("DATA\\folder.orb6");

    std::vector<std::pair<std::string, int>> expected = {{"A.B.orb6", 2},
                                                         {"M0001.orb6", 1},
                                                         {"M0002.orb6", 1},
                                                         {"M0003.orb6", 2},
                                                         {"M0004.orb6", 0}};
    for (const CString& strFolder : {m_strRoot + "\\DATA", m_strRoot + "\\DATA\\"}) {
        CORB600JsonArray records;
        CCollectSink sink;
        EXPECT_EQ(CORB600FolderScan(ZrPlatformFileSystem()).Scan(strFolder, records, sink),
                  ZrListResult::Listed);
        EXPECT_EQ(Sorted(records), expected) << strFolder.GetString();
        EXPECT_EQ(sink.m_messages, std::vector<std::string>{"Parse error"});
        // Five accepted files plus bad.orb6 and folder.orb6. The .raw files and readme.txt do not
        // match the listing and are never reported.
        EXPECT_EQ(sink.m_outcomes.size(), 7u);
        EXPECT_NE(
            std::find(sink.m_outcomes.begin(), sink.m_outcomes.end(),
                      std::make_pair(std::string("folder.orb6"), ORB600ScanOutcome::OpenFailed)),
            sink.m_outcomes.end());
    }
    EXPECT_EQ(FindRawFile(m_strRoot + "\\DATA", "M0002.orb6"), m_strRoot + "\\raw\\M0002.raw");
}

TEST_F(DiskFolder, FileOneByteOverTheLimitIsRefused)
{
    Dir("DATA");
    // The limit is 2^30 bytes, so this is 1073741825. Parsing the lone brace would give a parse
    // error instead, so the expected message shows that the size is checked first.
    File("DATA\\huge.orb6", "{", (1ull << 30) + 1);
    CORB600JsonArray records;
    CCollectSink sink;
    CORB600FolderScan(ZrPlatformFileSystem()).Scan(m_strRoot + "\\DATA\\", records, sink);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(sink.m_messages, std::vector<std::string>{"File too big (max 1GB)"});
}

TEST_F(DiskFolder, EmptyAndMissingFolders)
{
    Dir("EMPTY");
    CORB600JsonArray records;
    CCollectSink sink;
    CORB600FolderScan scan(ZrPlatformFileSystem());
    // A folder that lists but holds no measurement is told apart from one that cannot be listed;
    // neither reports an entry to the sink.
    EXPECT_EQ(scan.Scan(m_strRoot + "\\EMPTY", records, sink), ZrListResult::NoMatch);
    EXPECT_EQ(scan.Scan(m_strRoot + "\\MISSING", records, sink), ZrListResult::CannotList);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(sink.m_outcomes.empty());
}

#ifdef _WIN32
TEST_F(DiskFolder, LockedFileIsSkippedSilently)
{
    Dir("DATA");
    CString strLocked = File("DATA\\locked.orb6", MEAS);
    File("DATA\\free.orb6", MEAS);
    // Another reader that shares reading is enough to refuse an exclusive open.
    HANDLE h =
        ::CreateFileA(strLocked, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CORB600JsonArray records;
    CCollectSink sink;
    // The lock is held across the whole scan and released right after it, so that TearDown can
    // delete the file.
    CORB600FolderScan(ZrPlatformFileSystem()).Scan(m_strRoot + "\\DATA", records, sink);
    ::CloseHandle(h);
    EXPECT_EQ(Sorted(records), (std::vector<std::pair<std::string, int>>{{"free.orb6", 0}}));
    EXPECT_TRUE(sink.m_messages.empty());
}

// A folder named by one double-byte character whose trail byte is 0x5C.
TEST_F(DiskFolder, Cp932FolderWithBackslashTrailByte)
{
    // Under another code page 0x95 need not be a lead byte, and the 0x5C would then be a real
    // separator.
    if (::GetACP() != 932)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 932";
    const char* const FOLDER = "\x95\x5C"; // U+8868
    Dir(FOLDER);
    Dir("raw");
    File(CString(FOLDER) + "\\M0001.orb6", RAW_STORED);
    File(CString(FOLDER) + "\\M0001.raw", "xyz");
    File(CString(FOLDER) + "\\M0002.orb6", RAW_STORED);
    File("raw\\M0002.raw", "xyz");
    CString strFolder = m_strRoot + "\\" + FOLDER;
    // The first spelling already ends in byte 0x5C without having a trailing separator. A bytewise
    // check would take it for one and join the file name directly to the folder name.
    for (const CString& s : {strFolder, strFolder + "\\"}) {
        CORB600JsonArray records;
        CCollectSink sink;
        CORB600FolderScan(ZrPlatformFileSystem()).Scan(s, records, sink);
        EXPECT_EQ(Sorted(records),
                  (std::vector<std::pair<std::string, int>>{{"M0001.orb6", 1}, {"M0002.orb6", 1}}))
            << s.GetString();
        EXPECT_EQ(FindRawFile(s, "M0001.orb6"), strFolder + "\\M0001.raw");
        // Finding the sibling means cutting the path at the separator before the double-byte
        // character, not at its trail byte.
        EXPECT_EQ(FindRawFile(s, "M0002.orb6"), m_strRoot + "\\raw\\M0002.raw");
    }
}
#endif

} // namespace
