// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), as zlib computes it.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* pData, size_t nLength);
