// Decodes a host measurement file and checks its framing, so that what the
// writer produced can be compared with the meter file it came from.
#pragma once

#include "HostFileLayout.h"

#include <cstdint>
#include <string>
#include <vector>

struct CHostFileContents {
    host::HostFileHeader header;
    std::vector<host::TextEntry> arrNames;
    std::vector<host::ValueEntry> arrTimes;
    std::vector<host::ValueEntry> arrRtims;
    std::vector<host::LongTextEntry> arrChannelTexts; // the CHNM list
    host::ValueEntry chan;
    host::ValueEntry dtim;
    int nChannels = 0;
    std::vector<std::vector<host::DetectorEntry>> arrAxes; // per channel-axis
    uint32_t nValuesPerRow = 0;
    std::vector<float> arrRows; // RowCount * nValuesPerRow values

    // Text of an entry found by identifier, or null.
    const char* Text(const char* pszId) const;
    const host::ValueEntry* Value(const char* pszId) const;
};

// False with a message naming the first framing fault found. The row width
// is not recorded in the file: pass it when known, or 0 to derive it from the
// file's length and RowCount.
bool ReadHostFile(const uint8_t* pData, size_t nSize, CHostFileContents& contents,
                  std::string& strError, uint32_t nValuesPerRow = 0);
