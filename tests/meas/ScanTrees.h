// The folder trees the folder scan's tests scan: an in-memory file system
// that counts what the scan does, and the machine's own in a private
// temporary folder, behind one interface; and the ways the scan reads.
#pragma once

#include "meas/FolderScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "framework/File.h"
#include "framework/FindHandle.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// An in-memory folder tree with Windows paths. Lists "*.ext" matching the
// extension in any letter case as Windows does, but looks up exact names;
// counts what the scan does, from any thread.
class CFakeFileSystem : public CZrFileSystem {
public:
    struct File {
        std::string text;
        uint64_t nLength = 0; // may claim more than text holds
        bool bLocked = false;
        bool bDirectory = false;
        bool bVanished = false;              // listed, gone when opened
        bool bThrows = false;                // opening it throws
        std::optional<uint64_t> nListedSize; // when the listing says otherwise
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
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            m_folders.insert(path.substr(0, at + 1));
        if (f.bDirectory)
            m_folders.insert(path + "\\");
    }

    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_patterns.push_back(strPattern.str());
            m_lookupThreads.insert(std::this_thread::get_id());
        }
        std::string pattern = strPattern.str();
        std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
        const std::string mask = pattern.substr(folder.size());
        if (mask.compare(0, 2, "*.") != 0 || !m_folders.count(folder) ||
            m_unlistable.count(pattern))
            return ZrListResult::CannotList;
        const CString strExtension = mask.substr(1).c_str();
        const size_t nExtension = mask.size() - 1;
        bool bAny = false;
        for (const std::string& path : m_order) {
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

    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override
    {
        if (m_onOpen)
            m_onOpen(strPath.str());
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_opens[strPath.str()];
        }
        auto it = m_files.find(strPath.str());
        if (it != m_files.end() && it->second.bThrows)
            throw std::runtime_error("open of " + strPath.str());
        if (it == m_files.end() || it->second.bLocked || it->second.bDirectory ||
            it->second.bVanished)
            return nullptr;
        return std::make_unique<CReader>(it->second, m_nOpenFiles);
    }

    bool FileExists(const CString& strPath) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lookups.push_back(strPath.str());
            m_lookupThreads.insert(std::this_thread::get_id());
        }
        auto it = m_files.find(strPath.str());
        return it != m_files.end() && !it->second.bDirectory && !it->second.bVanished;
    }

    // Listing order of a path.
    size_t IndexOf(const std::string& path) const
    {
        return static_cast<size_t>(std::find(m_order.begin(), m_order.end(), path) -
                                   m_order.begin());
    }

    // Read by the test once the scan has returned.
    std::map<std::string, int> m_opens;
    std::vector<std::string> m_lookups;
    std::vector<std::string> m_patterns;
    std::set<std::thread::id> m_lookupThreads; // of listings and lookups
    std::atomic<int> m_nOpenFiles{0};
    std::set<std::string> m_unlistable; // patterns
    // Called on the scan's thread of the open, before anything else.
    std::function<void(const std::string& path)> m_onOpen;

private:
    class CReader : public CZrReadFile {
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
            nRead = std::min(n, m_file.text.size() - m_nPos);
            std::copy_n(m_file.text.data() + m_nPos, nRead, static_cast<char*>(p));
            m_nPos += nRead;
            return true;
        }

    private:
        const File& m_file;
        std::atomic<int>& m_nOpen;
        size_t m_nPos = 0;
    };

    std::mutex m_mutex; // the counts; the tree is not changed while a scan runs
    std::vector<std::string> m_order;
    std::map<std::string, File> m_files;
    std::set<std::string> m_folders; // with trailing backslash
};

// How the scan reads: on the calling thread, on workers that may read far
// ahead, and on more workers than files with room for one file ahead.
struct ScanMode {
    const char* name;
    unsigned nWorkers;
    CZrLookAhead limits;
};

const ScanMode kSequential = {"Sequential", 0, {}};
const ScanMode kParallel = {"Parallel", 2, {}};
const ScanMode kScanModes[] = {kSequential, kParallel, {"OneAhead", 5, {1, 1ull << 20}}};

inline void PrintTo(const ScanMode& mode, std::ostream* os)
{
    *os << mode.name;
}

inline void SetMode(CORB600FolderScan& scan, const ScanMode& mode)
{
    scan.SetWorkers(mode.nWorkers);
    scan.SetLookAhead(mode.limits);
}

// A folder tree to scan, made under a root folder of its own.
class ScanTree {
public:
    virtual ~ScanTree() = default;
    virtual void Dir(const std::string& rel) = 0;
    // A length beyond the text: on disk a sparse tail of zeros.
    virtual void File(const std::string& rel, const std::string& text, uint64_t nLength) = 0;
    // Holds the file open so that an exclusive open fails; false where the
    // file system has no such thing.
    virtual bool Lock(const std::string& rel, const std::string& text) = 0;
    virtual CZrFileSystem& Fs() = 0;
    // What only this file system lets the test see of a scan.
    virtual void ResetCounts() {}
    virtual void CheckScan(const CString& strFolder) { (void)strFolder; }

    CString Path(const std::string& rel) const { return m_strRoot + "\\" + rel.c_str(); }
    const CString& Root() const { return m_strRoot; }

protected:
    CString m_strRoot; // no trailing backslash
};

class FakeTree : public ScanTree {
public:
    FakeTree() { m_strRoot = "D:\\T"; }
    void Dir(const std::string& rel) override
    {
        CFakeFileSystem::File dir;
        dir.bDirectory = true;
        m_fs.Add(Path(rel).str(), dir);
    }
    void File(const std::string& rel, const std::string& text, uint64_t nLength) override
    {
        CFakeFileSystem::File f;
        f.text = text;
        f.nLength = std::max<uint64_t>(nLength, text.size());
        m_fs.Add(Path(rel).str(), f);
    }
    bool Lock(const std::string& rel, const std::string& text) override
    {
        CFakeFileSystem::File f;
        f.text = text;
        f.nLength = text.size();
        f.bLocked = true;
        m_fs.Add(Path(rel).str(), f);
        return true;
    }
    CZrFileSystem& Fs() override { return m_fs; }
    void ResetCounts() override
    {
        m_fs.m_opens.clear();
        m_fs.m_patterns.clear();
    }
    // Every listed file is opened once, raw files never; both spellings of
    // the folder list the same pattern, and each place of raw files is
    // listed once at most.
    void CheckScan(const CString& strFolder) override
    {
        for (const auto& open : m_fs.m_opens) {
            EXPECT_EQ(open.second, 1) << open.first;
            EXPECT_EQ(open.first.find(".raw"), std::string::npos) << open.first;
        }
        ASSERT_FALSE(m_fs.m_patterns.empty());
        EXPECT_EQ(m_fs.m_patterns[0], WithTrailingBackslash(strFolder).str() + "*.orb6");
        const std::set<std::string> raw(m_fs.m_patterns.begin() + 1, m_fs.m_patterns.end());
        EXPECT_EQ(raw.size(), m_fs.m_patterns.size() - 1);
        for (const std::string& pattern : raw)
            EXPECT_EQ(pattern.substr(pattern.size() - 6), "\\*.raw");
    }

    CFakeFileSystem m_fs;
};

#ifndef _WIN32
inline std::string Native(const CString& s)
{
    std::string t = s.str();
    std::replace(t.begin(), t.end(), '\\', '/');
    return t;
}
#endif

// A fresh temporary folder, removed with all it holds, newest first.
class DiskTree : public ScanTree {
public:
    DiskTree()
    {
#ifdef _WIN32
        char buf[MAX_PATH];
        ::GetTempPathA(MAX_PATH, buf);
        static int s_nCount = 0;
        m_strRoot.Format("%sorbmeas%lu_%d", buf, ::GetCurrentProcessId(), ++s_nCount);
        EXPECT_TRUE(::CreateDirectoryA(m_strRoot, nullptr)) << m_strRoot.GetString();
#else
        char tmpl[] = "/tmp/orbmeasXXXXXX";
        EXPECT_NE(::mkdtemp(tmpl), nullptr);
        std::string t = tmpl;
        std::replace(t.begin(), t.end(), '/', '\\');
        m_strRoot = t.c_str();
#endif
        m_created.push_back({m_strRoot, true});
    }
    ~DiskTree() override
    {
#ifdef _WIN32
        m_locks.clear(); // before the files they hold
#endif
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

    void Dir(const std::string& rel) override
    {
        CString s = Path(rel);
#ifdef _WIN32
        EXPECT_TRUE(::CreateDirectoryA(s, nullptr)) << s.GetString();
#else
        EXPECT_EQ(::mkdir(Native(s).c_str(), 0755), 0) << s.GetString();
#endif
        m_created.push_back({s, true});
    }

    void File(const std::string& rel, const std::string& text, uint64_t nLength) override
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

    bool Lock(const std::string& rel, const std::string& text) override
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

    CZrFileSystem& Fs() override
    {
        return ZrPlatformFileSystem();
    }

private:
    std::vector<std::pair<CString, bool>> m_created; // path, is a folder
#ifdef _WIN32
    std::vector<std::unique_ptr<CFile>> m_locks;
#endif
};
