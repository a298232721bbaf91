#include "FileSink.h"

#include <cstring>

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

bool CStdioSink::Append(const void* pData, size_t nSize)
{
    return std::fseek(m_pFile, 0, SEEK_END) == 0 && std::fwrite(pData, 1, nSize, m_pFile) == nSize;
}

bool CStdioSink::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    // fseek takes a long, which has 32 bits on Windows.
#ifdef _WIN32
    const bool at = _fseeki64(m_pFile, static_cast<__int64>(nOffset), SEEK_SET) == 0;
#else
    const bool at = fseeko(m_pFile, static_cast<off_t>(nOffset), SEEK_SET) == 0;
#endif
    return at && std::fwrite(pData, 1, nSize, m_pFile) == nSize && std::fflush(m_pFile) == 0;
}
