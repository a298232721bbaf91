#include "FileSink.h"

#include <cstring>

#ifndef _WIN32
#include <sys/types.h>
// fseeko with a 32-bit off_t cannot reach 2 GiB.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");
#endif

bool CMemorySink::Append(const void* pData, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    m_arrBytes.insert(m_arrBytes.end(), p, p + nSize);
    return true;
}

bool CMemorySink::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    if (nOffset + nSize > m_arrBytes.size())
        return false;
    std::memcpy(m_arrBytes.data() + nOffset, pData, nSize);
    return true;
}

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
