/*
 * Lists, looks up and opens files through the Win32 find and file wrappers. Listing and single
 * lookup both pass what Windows found through FindData, so a file gets the same size and time
 * stamp either way. An opened file goes to the caller as a reader that it owns and that holds the
 * file.
 */
#include "ZrFileSystem.h"

#include "framework/File.h"
#include "framework/FindHandle.h"

#include <windows.h>

namespace {

class CWinReadFile : public CZrReadFile {
public:
    bool GetLength(uint64_t& nLength) override { return m_file.GetSize(nLength); }
    bool Read(void* pBuffer, size_t nCount, size_t& nRead) override
    {
        return m_file.ReadUpTo(pBuffer, nCount, nRead);
    }

    CFile m_file;
};

class CWinFileSystem : public CZrFileSystem {
public:
    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override
    {
        WIN32_FIND_DATAA wfd;
        CFindHandle find;
        // The error is read before another call can overwrite it. An existing folder without a
        // matching entry is NoMatch; a missing folder gives another code and so CannotList.
        if (!find.First(strPattern, wfd))
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? ZrListResult::NoMatch
                                                            : ZrListResult::CannotList;
        do {
            CZrFindData fd;
            fd.strName = wfd.cFileName;
            fn(FindData(wfd));
        } while (find.Next(wfd));
        return ZrListResult::Listed;
    }

    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override
    {
        auto pFile = std::make_unique<CWinReadFile>();
        if (!pFile->m_file.OpenRead(strPath))
            return nullptr;
        return pFile;
    }

    bool FindFile(const CString& strPath, CZrFindData& found) override
    {
        WIN32_FIND_DATAA wfd;
        CFindHandle find;
        if (!find.First(strPath, wfd) || (wfd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return false;
        found = FindData(wfd);
        return true;
    }

private:
    static CZrFindData FindData(const WIN32_FIND_DATAA& wfd)
    {
        CZrFindData fd;
        fd.strName = wfd.cFileName;
        // The cast comes first: shifting a 32-bit DWORD by 32 is undefined. High 1 and low 5 give
        // 4294967301.
        fd.nSize = (static_cast<uint64_t>(wfd.nFileSizeHigh) << 32) | wfd.nFileSizeLow;
        // Ticks of 100 ns since 1601, so not comparable with the Linux build's nanoseconds.
        fd.nLastWrite = (static_cast<uint64_t>(wfd.ftLastWriteTime.dwHighDateTime) << 32) |
                        wfd.ftLastWriteTime.dwLowDateTime;
        fd.bDirectory = (wfd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return fd;
    }
};

} // namespace

CZrFileSystem& ZrPlatformFileSystem()
{
    static CWinFileSystem fs;
    return fs;
}
