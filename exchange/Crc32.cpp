/*
 * Computes a CRC-32 one byte at a time with a table built at compile time; the start value and the
 * result are inverted, so empty input gives 0.
 */
#include "Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Eight shifts, one for each bit of the index.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

uint32_t Crc32(const void* pData, size_t nLength)
{
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < nLength; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF];
    return ~crc;
}
