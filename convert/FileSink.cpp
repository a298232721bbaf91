#include "FileSink.h"

#include <cstring>

#ifndef _WIN32
#include <sys/types.h>
// fseeko with a 32-bit off_t cannot reach 2 GiB.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");
#endif

namespace {

// fseek takes a long, which has 32 bits on Windows: the runtime's seek to
// the end fails there once the file outgrows them.
bool Seek(std::FILE* pFile, uint64_t nOffset, int nOrigin)
{
#ifdef _WIN32
    return _fseeki64(pFile, static_cast<__int64>(nOffset), nOrigin) == 0;
#else
    return fseeko(pFile, static_cast<off_t>(nOffset), nOrigin) == 0;
#endif
}

} // namespace

bool CStdioSink::Append(const void* pData, size_t nSize)
{
    return Seek(m_pFile, 0, SEEK_END) && std::fwrite(pData, 1, nSize, m_pFile) == nSize;
}

bool CStdioSink::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    return Seek(m_pFile, nOffset, SEEK_SET) && std::fwrite(pData, 1, nSize, m_pFile) == nSize &&
           std::fflush(m_pFile) == 0;
}
