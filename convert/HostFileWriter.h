// Writes the host measurement file block by block: the header first with
// zero offsets, each block at the current end, the rows in large writes, and
// the final header last.
#pragma once

#include "FileSink.h"
#include "HostFileLayout.h"

#include <cstdint>
#include <vector>

class CHostFileWriter {
public:
    explicit CHostFileWriter(IFileSink& sink); // the sink must outlive the writer

    // The first copy of the header: Version 5, everything else zero.
    bool Begin();

    // Appends a block at the current end; its offset goes to *pOffsetField of
    // the header (pass null for none).
    bool AppendBlock(const void* pData, size_t nSize, uint32_t* pOffsetField);
    bool AppendAxisDescriptor(int nChannelAxis, const void* pData, size_t nSize);

    // DataOffset is the end of the last descriptor.
    void BeginRows() { m_header.DataOffset = static_cast<uint32_t>(m_nEnd); }
    bool AppendRow(const float* pValues, size_t nCount);

    // Flushes the rows, then writes the final header with Complete 1.
    bool Finish();

    host::HostFileHeader& Header() { return m_header; }
    bool Failed() const { return m_bFailed; }

private:
    bool Put(const void* pData, size_t nSize);
    bool FlushRows();

    IFileSink& m_sink;
    host::HostFileHeader m_header;
    uint64_t m_nEnd = 0;
    std::vector<uint8_t> m_arrRows; // rows not yet written
    bool m_bFailed = false;
};
