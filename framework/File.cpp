/*
 * Keeps one system file handle and moves data through it so that a call either completes or
 * reports failure. Create and OpenRead drop the handle held before. WriteAt and Append move the
 * file pointer and then run Write, so a later plain read or write goes on from where they ended.
 */
#include "File.h"

namespace {

// ReadFile and WriteFile count in DWORD.
const size_t kChunk = size_t{1} << 30;

// A write of 2.5 GiB goes out as 1 GiB, 1 GiB and 0.5 GiB, as the loop asks again with what is
// left.
DWORD Chunk(size_t nSize)
{
    return static_cast<DWORD>(nSize > kChunk ? kChunk : nSize);
}

} // namespace

bool CFile::Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation)
{
    Close();
    m_hFile = ::CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, dwShareMode, nullptr, dwCreation,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool CFile::OpenRead(const char* pszPath, DWORD dwShareMode, DWORD dwFlags)
{
    Close();
    m_hFile =
        ::CreateFileA(pszPath, GENERIC_READ, dwShareMode, nullptr, OPEN_EXISTING, dwFlags, nullptr);
    return IsOpen();
}

void CFile::Close()
{
    if (IsOpen())
        ::CloseHandle(m_hFile);
    // Resetting the member keeps a second Close, or the destructor after it, from closing the same
    // handle twice.
    m_hFile = INVALID_HANDLE_VALUE;
}

bool CFile::Write(const void* pData, size_t nSize)
{
    const char* p = static_cast<const char*>(pData);
    while (nSize > 0) {
        const DWORD chunk = Chunk(nSize);
        DWORD written = 0;
        // Chunks written before a failure stay in the file; nothing is rolled back.
        if (!::WriteFile(m_hFile, p, chunk, &written, nullptr) || written != chunk)
            return false;
        p += chunk;
        nSize -= chunk;
    }
    return true;
}

bool CFile::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(nOffset);
    return ::SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN) && Write(pData, nSize);
}

bool CFile::Append(const void* pData, size_t nSize)
{
    LARGE_INTEGER zero = {};
    return ::SetFilePointerEx(m_hFile, zero, nullptr, FILE_END) && Write(pData, nSize);
}

bool CFile::Read(void* pData, size_t nSize)
{
    size_t got = 0;
    return ReadUpTo(pData, nSize, got) && got == nSize;
}

bool CFile::ReadUpTo(void* pData, size_t nSize, size_t& nRead)
{
    char* p = static_cast<char*>(pData);
    nRead = 0;
    while (nRead < nSize) {
        DWORD got = 0;
        if (!::ReadFile(m_hFile, p + nRead, Chunk(nSize - nRead), &got, nullptr))
            return false;
        // A successful read of no bytes means the end of the file: ReadUpTo succeeds with a short
        // nRead, which Read turns into false.
        if (got == 0)
            break;
        nRead += got;
    }
    return true;
}

bool CFile::GetSize(uint64_t& nSize) const
{
    LARGE_INTEGER n;
    if (!::GetFileSizeEx(m_hFile, &n))
        return false;
    nSize = static_cast<uint64_t>(n.QuadPart);
    return true;
}

CString AfxGetTempFolder()
{
    char buf[MAX_PATH + 1];
    // For a buffer too small, GetTempPathA returns the size it needs instead of a length.
    const DWORD n = ::GetTempPathA(sizeof(buf), buf);
    // Without a temporary folder, a bare name would land in the current folder.
    if (n == 0 || n >= sizeof(buf))
        return CString();
    return WithTrailingBackslash(CString(buf, static_cast<int>(n)));
}
