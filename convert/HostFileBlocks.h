// The blocks before the rows, in file order.
#pragma once

#include "HostFileWriter.h"

struct HostFileLists {
    uint8_t name[host::kNameListSize];
    uint8_t time[host::kTimeListSize];
    uint8_t rtim[host::kRtimListSize];
    uint8_t chnm[host::kChnmListSize];
};

// Writes the first header, the four lists, CHAN, DTIM and the descriptors of
// every channel-axis, and notes DataOffset. nChannels is 1, 3 or 5.
bool WriteHeaderBlocks(CHostFileWriter& writer, const HostFileLists& lists, int nChannels);

// The locator file: DataOffset, then the host file's path without a terminator.
std::vector<uint8_t> MakeLocator(uint32_t nDataOffset, const char* pszHostFilePath);
