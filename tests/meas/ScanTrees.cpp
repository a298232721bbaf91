/*
 * Builds the folder trees that the scan tests read and records what a scan does with them. Tests
 * fill a tree through one interface, kept either in maps in memory or as real files under a
 * temporary root, and hand its file system to the scan. The in-memory one notes patterns, lookups,
 * opens and threads under a mutex, because scan workers may call it at the same time. The sink
 * turns steps and outcomes into an ordered text log that tests compare. Counts add up over scans,
 * so they must be reset before a scan whose counts are to be checked.
 */
#include "ScanTrees.h"

#include <algorithm>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Serves a stored file's text and counts itself in m_nOpen for as long as it lives, so the counter
// is back at zero only when the scan has released its readers.
class CFakeFileSystem::CReader : public CZrReadFile {
public:
    CReader(const File& f, std::atomic<int>& nOpen) : m_file(f), m_nOpen(nOpen) { ++m_nOpen; }
    ~CReader() override { --m_nOpen; }
    bool GetLength(uint64_t& n) override
    {
        n = m_file.nLength;
        return true;
    }
    bool Read(void* p, size_t n, size_t& nRead) override
    {
        // The end of the text is a successful read of fewer bytes, not a failure. With 10 bytes of
        // text and nLength 100, a read of 64 gives 10 and the next gives 0, as for a file that is
        // shorter than it claimed.
        nRead = std::min(n, m_file.text.size() - m_nPos);
        std::copy_n(m_file.text.data() + m_nPos, nRead, static_cast<char*>(p));
        m_nPos += nRead;
        return true;
    }

private:
    // Refers to the entry in m_files, not a copy, so the file system must outlive its readers.
    const File& m_file;
    std::atomic<int>& m_nOpen;
    size_t m_nPos = 0;
};

void CFakeFileSystem::Add(const std::string& path, const std::string& text)
{
    File f;
    f.text = text;
    f.nLength = text.size();
    Add(path, f);
}

void CFakeFileSystem::Add(const std::string& path, const File& f)
{
    m_order.push_back(path);
    m_files[path] = f;
    // Registers each folder on the way, since List refuses folders it does not know:
    // "D:\DATA\M1.orb6" adds "D:\" and "D:\DATA\".
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        m_folders.insert(path.substr(0, at + 1));
    // A directory counts as a folder even with nothing in it, so listing an empty one gives
    // NoMatch, not CannotList.
    if (f.bDirectory)
        m_folders.insert(path + "\\");
}

ZrListResult CFakeFileSystem::List(const CString& strPattern,
                                   const std::function<void(const CZrFindData&)>& fn)
{
    {
        // The lock covers only the records and is released before fn runs; the mutex is not
        // recursive, so a callback that came back to this file system would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_patterns.push_back(strPattern.str());
        m_lookupThreads.insert(std::this_thread::get_id());
    }
    std::string pattern = strPattern.str();
    // Without a backslash rfind gives npos, and npos + 1 is 0: the folder is then empty, is not in
    // m_folders, and the result is CannotList.
    std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
    const std::string mask = pattern.substr(folder.size());
    if (mask.compare(0, 2, "*.") != 0 || !m_folders.count(folder) || m_unlistable.count(pattern))
        return ZrListResult::CannotList;
    // For the mask "*.raw" this is ".raw", with nExtension 4.
    const CString strExtension = mask.substr(1).c_str();
    const size_t nExtension = mask.size() - 1;
    bool bAny = false;
    for (const std::string& path : m_order) {
        // Keeps direct children only: a further backslash after the folder means a deeper path.
        // The size test must come before the substr, whose start would wrap around for a path
        // shorter than the extension.
        if (path.compare(0, folder.size(), folder) != 0 ||
            path.find('\\', folder.size()) != std::string::npos || path.size() < nExtension ||
            CString(path.substr(path.size() - nExtension)).CompareNoCase(strExtension) != 0)
            continue;
        const File& f = m_files[path];
        CZrFindData fd;
        fd.strName = path.substr(folder.size()).c_str();
        fd.nSize = f.nListedSize.value_or(f.nLength);
        fd.bDirectory = f.bDirectory;
        bAny = true;
        fn(fd);
    }
    return bAny ? ZrListResult::Listed : ZrListResult::NoMatch;
}

std::unique_ptr<CZrReadFile> CFakeFileSystem::OpenExclusive(const CString& strPath)
{
    // Runs outside the lock, so a hook may block or wait for another thread without stopping the
    // counts.
    if (m_onOpen)
        m_onOpen(strPath.str());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the outcome is known, so refused and throwing opens count too.
        ++m_opens[strPath.str()];
    }
    auto it = m_files.find(strPath.str());
    if (it != m_files.end() && it->second.bThrows)
        throw std::runtime_error("open of " + strPath.str());
    if (it == m_files.end() || it->second.bLocked || it->second.bDirectory || it->second.bVanished)
        return nullptr;
    return std::make_unique<CReader>(it->second, m_nOpenFiles);
}

bool CFakeFileSystem::FindFile(const CString& strPath, CZrFindData& found)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lookups.push_back(strPath.str());
        m_lookupThreads.insert(std::this_thread::get_id());
    }
    auto it = m_files.find(strPath.str());
    // A locked file is still found here; only opening it fails.
    if (it == m_files.end() || it->second.bDirectory || it->second.bVanished)
        return false;
    found.strName = strPath.Mid(strPath.ReverseFind('\\') + 1);
    found.nSize = it->second.nListedSize.value_or(it->second.nLength);
    return true;
}

size_t CFakeFileSystem::IndexOf(const std::string& path) const
{
    // Gives m_order.size() for a path that was never added.
    return static_cast<size_t>(std::find(m_order.begin(), m_order.end(), path) - m_order.begin());
}

const ScanMode kSequential = {"Sequential", 0, {}};
const ScanMode kScanModes[3] = {kSequential, {"Parallel", 2, {}}, {"OneAhead", 5, {1, 1ull << 20}}};

void PrintTo(const ScanMode& mode, std::ostream* os)
{
    *os << mode.name;
}

void SetMode(CORB600FolderScan& scan, const ScanMode& mode)
{
    scan.SetWorkers(mode.nWorkers);
    scan.SetLookAhead(mode.limits);
}

ZrListResult FolderScanIn::Scan(CZrFileSystem& fs, const char* pszFolder, CORB600JsonArray& records,
                                CORB600ScanSink& sink)
{
    CORB600FolderScan scan(fs);
    SetMode(scan, GetParam());
    return scan.Scan(pszFolder, records, sink);
}

void CScanSink::OnStep()
{
    // Logged before the hook runs, so that a hook reading the log already sees this step.
    m_arrLog.push_back("step");
    if (m_fnStep)
        m_fnStep();
}

void CScanSink::OnEntry(const CORB600ScanEntry& entry)
{
    m_arrEntries.push_back(entry);
    m_arrLog.push_back(OutcomeText(entry));
    if (const char* psz = ScanOutcomeMessage(entry.outcome)) {
        m_arrMessages.push_back(psz);
        m_arrLog.push_back(std::string("box ") + psz);
    }
    if (m_fnEntry)
        m_fnEntry(entry);
}

bool CScanSink::IsCancelled()
{
    // Without a hook the scan is never cancelled. The hook gets the log so far and can cancel at a
    // chosen point, such as after the second "step".
    return m_fnCancel && m_fnCancel(m_arrLog);
}

int CScanSink::Steps() const
{
    return static_cast<int>(std::count(m_arrLog.begin(), m_arrLog.end(), "step"));
}

std::string OutcomeText(const CORB600ScanEntry& e)
{
    // Indexed by the outcome's numeric value, so the names must keep the order of
    // ORB600ScanOutcome.
    static const char* const names[] = {"Accepted", "OpenFailed", "ReadFailed",    "TooBig",
                                        "NoMemory", "ParseError", "NotMeasurement"};
    std::string s = e.strName.str() + " " + names[static_cast<int>(e.outcome)];
    // A parse error reads like "a.orb6 ParseError msg@12", or "a.orb6 ParseError too deep: msg@12"
    // when the nesting limit was hit.
    if (e.outcome == ORB600ScanOutcome::ParseError)
        s += std::string(e.bNestingTooDeep ? " too deep: " : " ") + e.strParseError.str() + "@" +
             std::to_string(e.nErrorOffset);
    return s;
}

std::string RecordText(const CORB600Json& r)
{
    std::string s =
        r.m_strFileName.str() + " raw=" + std::to_string(static_cast<int>(r.m_rawState));
    if (!r.m_strSerialNum.IsEmpty())
        s += " sn=" + r.m_strSerialNum.str();
    return s;
}

std::vector<std::string> RecordTexts(const CORB600JsonArray& records)
{
    std::vector<std::string> texts;
    for (const auto& r : records)
        texts.push_back(RecordText(*r));
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

CString ScanTree::Path(const std::string& rel) const
{
    return m_strRoot + "\\" + rel.c_str();
}

FakeTree::FakeTree()
{
    m_strRoot = "D:\\T";
}

void FakeTree::Dir(const std::string& rel)
{
    CFakeFileSystem::File dir;
    dir.bDirectory = true;
    m_fs.Add(Path(rel).str(), dir);
}

void FakeTree::File(const std::string& rel, const std::string& text, uint64_t nLength)
{
    CFakeFileSystem::File f;
    f.text = text;
    // The length is never below the text's size, so passing 0 means just the text.
    f.nLength = std::max<uint64_t>(nLength, text.size());
    m_fs.Add(Path(rel).str(), f);
}

bool FakeTree::Lock(const std::string& rel, const std::string& text)
{
    CFakeFileSystem::File f;
    f.text = text;
    f.nLength = text.size();
    f.bLocked = true;
    m_fs.Add(Path(rel).str(), f);
    return true;
}

void FakeTree::ResetCounts()
{
    m_fs.m_opens.clear();
    m_fs.m_patterns.clear();
}

void FakeTree::CheckScan(const CString& strFolder)
{
    for (const auto& open : m_fs.m_opens) {
        EXPECT_EQ(open.second, 1) << open.first;
        EXPECT_EQ(open.first.find(".raw"), std::string::npos) << open.first;
    }
    // A fatal check, because the lines below take the first pattern and step past it.
    ASSERT_FALSE(m_fs.m_patterns.empty());
    EXPECT_EQ(m_fs.m_patterns[0], WithTrailingBackslash(strFolder).str() + "*.orb6");
    const std::set<std::string> raw(m_fs.m_patterns.begin() + 1, m_fs.m_patterns.end());
    // A set drops duplicates, so equal sizes prove that no place was listed twice.
    EXPECT_EQ(raw.size(), m_fs.m_patterns.size() - 1);
    for (const std::string& pattern : raw)
        EXPECT_EQ(pattern.substr(pattern.size() - 6), "\\*.raw");
}

#ifndef _WIN32
namespace {

// Tree paths keep Windows backslashes on all platforms; system calls here need slashes.
std::string Native(const CString& s)
{
    std::string t = s.str();
    std::replace(t.begin(), t.end(), '\\', '/');
    return t;
}

} // namespace
#endif

DiskTree::DiskTree()
{
#ifdef _WIN32
    char buf[MAX_PATH];
    ::GetTempPathA(MAX_PATH, buf);
    // Together with the process id this gives each tree in the process a root of its own.
    static int s_nCount = 0;
    m_strRoot.Format("%sorbmeas%lu_%d", buf, ::GetCurrentProcessId(), ++s_nCount);
    EXPECT_TRUE(::CreateDirectoryA(m_strRoot, nullptr)) << m_strRoot.GetString();
#else
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/orbmeasXXXXXX";
    EXPECT_NE(::mkdtemp(tmpl), nullptr);
    std::string t = tmpl;
    std::replace(t.begin(), t.end(), '/', '\\');
    m_strRoot = t.c_str();
#endif
    // Recorded first and so removed last, when the root is empty.
    m_created.push_back({m_strRoot, true});
}

DiskTree::~DiskTree()
{
#ifdef _WIN32
    m_locks.clear(); // before the files they hold
#endif
    // Folders can be removed only when empty, so their contents, created later, must go first.
    // Only recorded paths are removed.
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

void DiskTree::Dir(const std::string& rel)
{
    CString s = Path(rel);
#ifdef _WIN32
    EXPECT_TRUE(::CreateDirectoryA(s, nullptr)) << s.GetString();
#else
    // Creates one level only: the parent must have been made by an earlier call.
    EXPECT_EQ(::mkdir(Native(s).c_str(), 0755), 0) << s.GetString();
#endif
    m_created.push_back({s, true});
}

void DiskTree::File(const std::string& rel, const std::string& text, uint64_t nLength)
{
    CString s = Path(rel);
    nLength = std::max<uint64_t>(nLength, text.size());
#ifdef _WIN32
    CFile file;
    EXPECT_TRUE(file.Create(s, 0)) << s.GetString();
    file.Write(text.data(), text.size());
    LARGE_INTEGER li;
    li.QuadPart = static_cast<LONGLONG>(nLength);
    ::SetFilePointerEx(file.Handle(), li, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file.Handle());
#else
    int fd = ::open(Native(s).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << s.GetString();
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(nLength)), 0);
    ::close(fd);
#endif
    m_created.push_back({s, false});
}

// Where this returns false no file has been made either, so the caller must not expect one in the
// scan.
bool DiskTree::Lock(const std::string& rel, const std::string& text)
{
#ifdef _WIN32
    File(rel, text, 0);
    // Another reader that shares reading is enough to refuse an exclusive open.
    m_locks.push_back(std::make_unique<CFile>());
    EXPECT_TRUE(m_locks.back()->OpenRead(Path(rel), FILE_SHARE_READ));
    return true;
#else
    (void)rel;
    (void)text;
    return false; // no share modes
#endif
}

CZrFileSystem& DiskTree::Fs()
{
    return ZrPlatformFileSystem();
}
