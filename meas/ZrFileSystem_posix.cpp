// Native file system for the Linux build: the core's Windows-style paths are
// mapped to '/' and wildcards are matched here, ignoring letter case as
// Windows does.
#include "ZrFileSystem.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Without 64-bit file offsets a 32-bit build cannot stat a file of 2 GiB
// or more, and the listing would drop it instead of showing it too big.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

std::string NativePath(const CString& strPath)
{
    std::string s = strPath.str();
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

bool WildcardMatch(const char* pszPattern, const char* pszName)
{
    const char* pat = pszPattern;
    const char* s = pszName;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*pat == '*') {
            star = pat++;
            resume = s;
        } else if (*pat == '?' || std::tolower(static_cast<unsigned char>(*pat)) ==
                                      std::tolower(static_cast<unsigned char>(*s))) {
            ++pat;
            ++s;
        } else if (star) {
            pat = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*')
        ++pat;
    return *pat == '\0';
}

class CPosixReadFile : public CZrReadFile {
public:
    explicit CPosixReadFile(int nFd) : m_nFd(nFd) {}
    ~CPosixReadFile() override { ::close(m_nFd); }

    bool GetLength(uint64_t& nLength) override
    {
        struct stat st;
        if (::fstat(m_nFd, &st) != 0)
            return false;
        nLength = static_cast<uint64_t>(st.st_size);
        return true;
    }

    bool Read(void* pBuffer, size_t nCount, size_t& nRead) override
    {
        ssize_t n;
        do
            n = ::read(m_nFd, pBuffer, nCount);
        while (n < 0 && errno == EINTR);
        nRead = n > 0 ? static_cast<size_t>(n) : 0;
        return n >= 0;
    }

private:
    int m_nFd; // owned
};

class CPosixFileSystem : public CZrFileSystem {
public:
    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override
    {
        std::string pattern = NativePath(strPattern);
        size_t slash = pattern.rfind('/');
        std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
        std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        // Closed however the listing ends: the caller may throw between entries.
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
        if (!dir)
            return ZrListResult::CannotList;
        bool bAny = false;
        // readdir tells its failure from the end only through errno.
        errno = 0;
        for (const dirent* e; (e = ::readdir(dir.get())) != nullptr; errno = 0) {
            if (!WildcardMatch(mask.c_str(), e->d_name))
                continue;
            struct stat st;
            if (::stat((folder + e->d_name).c_str(), &st) != 0)
                continue;
            CZrFindData fd;
            fd.strName = e->d_name;
            fd.bDirectory = S_ISDIR(st.st_mode);
            fd.nSize = fd.bDirectory ? 0 : static_cast<uint64_t>(st.st_size);
            fd.nLastWrite = LastWrite(st);
            bAny = true;
            fn(fd);
        }
        const bool bFailed = errno != 0;
        if (bAny)
            return ZrListResult::Listed;
        return bFailed ? ZrListResult::CannotList : ZrListResult::NoMatch;
    }

    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override
    {
        // POSIX has no share modes; a folder opens here but not on Windows.
        int fd = ::open(NativePath(strPath).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<CPosixReadFile>(fd);
    }

    bool FindFile(const CString& strPath, CZrFindData& found) override
    {
        struct stat st;
        if (::stat(NativePath(strPath).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return false;
        const int nSlash = strPath.ReverseFind('\\');
        found.strName = strPath.Mid(nSlash + 1);
        found.nSize = static_cast<uint64_t>(st.st_size);
        found.nLastWrite = LastWrite(st);
        found.bDirectory = false;
        return true;
    }

private:
    static uint64_t LastWrite(const struct stat& st)
    {
        return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
               static_cast<uint64_t>(st.st_mtim.tv_nsec);
    }
};

} // namespace

CZrFileSystem& ZrPlatformFileSystem()
{
    static CPosixFileSystem fs;
    return fs;
}
