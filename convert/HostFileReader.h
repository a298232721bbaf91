// Decodes a host measurement file and checks its framing, so that what the
// writer produced can be compared with the meter file it came from.
#pragma once

#include "HostFileLayout.h"

#include <cstdint>
#include <string>
#include <vector>

struct CHostFileContents {
    host::HostFileHeader header;
    std::vector<host::TextEntry> names;
    std::vector<host::ValueEntry> times;
    std::vector<host::ValueEntry> rtims;
    std::vector<host::LongTextEntry> channelTexts; // the CHNM list
    host::ValueEntry chan;
    host::ValueEntry dtim;
    int channels = 0;
    std::vector<std::vector<host::DetectorEntry>> axes; // per channel-axis
    uint32_t valuesPerRow = 0;
    std::vector<float> rows; // RowCount * valuesPerRow values

    // Text of an entry found by identifier, or null.
    const char* Text(const char* id) const;
    const host::ValueEntry* Value(const char* id) const;
};

// False with a message naming the first framing fault found. The row width
// is not recorded in the file: pass it when known, or 0 to derive it from the
// file's length and RowCount.
bool ReadHostFile(const uint8_t* data, size_t size, CHostFileContents& out, std::string& error,
                  uint32_t valuesPerRow = 0);
