// CMemorySink: the bytes a writer would put into a file, kept in memory for
// the tests and the fuzz targets to read back.
#pragma once

#include "convert/FileSink.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CMemorySink : public IFileSink {
public:
    bool Append(const void* pData, size_t nSize) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(pData);
        m_arrBytes.insert(m_arrBytes.end(), p, p + nSize);
        return true;
    }
    bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize) override
    {
        if (nOffset + nSize > m_arrBytes.size())
            return false;
        std::memcpy(m_arrBytes.data() + nOffset, pData, nSize);
        return true;
    }

    std::vector<uint8_t> m_arrBytes;
};
