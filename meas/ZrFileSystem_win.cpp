#include "ZrFileSystem.h"

#include <windows.h>

namespace {

class CWinReadFile : public CZrReadFile {
public:
    explicit CWinReadFile(HANDLE hFile) : m_hFile(hFile) {}
    ~CWinReadFile() override { ::CloseHandle(m_hFile); }

    bool GetLength(uint64_t& nLength) override
    {
        LARGE_INTEGER size;
        if (!::GetFileSizeEx(m_hFile, &size))
            return false;
        nLength = static_cast<uint64_t>(size.QuadPart);
        return true;
    }

    bool Read(void* pBuffer, size_t nCount, size_t& nRead) override
    {
        // ReadFile counts in DWORD.
        DWORD nAsk = nCount > 0x40000000u ? 0x40000000u : static_cast<DWORD>(nCount);
        DWORD nGot = 0;
        BOOL bOk = ::ReadFile(m_hFile, pBuffer, nAsk, &nGot, nullptr);
        nRead = bOk ? nGot : 0;
        return bOk != FALSE;
    }

private:
    HANDLE m_hFile; // owned
};

class CWinFileSystem : public CZrFileSystem {
public:
    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override
    {
        WIN32_FIND_DATAA wfd;
        HANDLE hFind = ::FindFirstFileA(strPattern, &wfd);
        if (hFind == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? ZrListResult::NoMatch
                                                            : ZrListResult::CannotList;
        do {
            CZrFindData fd;
            fd.strName = wfd.cFileName;
            fd.nSize = (static_cast<uint64_t>(wfd.nFileSizeHigh) << 32) | wfd.nFileSizeLow;
            fd.bDirectory = (wfd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            fn(fd);
        } while (::FindNextFileA(hFind, &wfd));
        ::FindClose(hFind);
        return ZrListResult::Listed;
    }

    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override
    {
        HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::make_unique<CWinReadFile>(hFile);
    }

    bool FileExists(const CString& strPath) override
    {
        WIN32_FIND_DATAA wfd;
        HANDLE hFind = ::FindFirstFileA(strPath, &wfd);
        if (hFind == INVALID_HANDLE_VALUE)
            return false;
        ::FindClose(hFind);
        return (wfd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
};

} // namespace

CZrFileSystem& ZrPlatformFileSystem()
{
    static CWinFileSystem fs;
    return fs;
}
