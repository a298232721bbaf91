#include "FileSink.h"

#include <cstring>

bool CMemorySink::Append(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return true;
}

bool CMemorySink::WriteAt(uint64_t offset, const void* data, size_t size)
{
    if (offset + size > bytes.size())
        return false;
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool CStdioSink::Append(const void* data, size_t size)
{
    return std::fseek(m_pFile, 0, SEEK_END) == 0 && std::fwrite(data, 1, size, m_pFile) == size;
}

bool CStdioSink::WriteAt(uint64_t offset, const void* data, size_t size)
{
    // fseek takes a long, which has 32 bits on Windows.
#ifdef _WIN32
    const bool at = _fseeki64(m_pFile, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    const bool at = fseeko(m_pFile, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
    return at && std::fwrite(data, 1, size, m_pFile) == size && std::fflush(m_pFile) == 0;
}
