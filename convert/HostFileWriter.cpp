/*
 * Writes the host file through an IFileSink: Begin appends a provisional header, the blocks follow
 * while their offsets collect in m_header, and Finish overwrites the header at position 0. Rows
 * wait in m_arrRows and are not counted in m_nEnd until flushed, so all blocks must be appended
 * before the first row. A failure sets m_bFailed for good, and Put then no longer calls the sink.
 */
#include "HostFileWriter.h"

#include <cstring>

namespace {
// Rows are collected up to this many bytes before one write.
const size_t kRowBufferSize = 1 << 20;
} // namespace

CHostFileWriter::CHostFileWriter(IFileSink& sink) : m_sink(sink)
{
    std::memset(&m_header, 0, sizeof(m_header));
    m_header.Version = host::kFileVersion;
}

bool CHostFileWriter::Put(const void* pData, size_t nSize)
{
    if (m_bFailed || !m_sink.Append(pData, nSize)) {
        m_bFailed = true;
        return false;
    }
    m_nEnd += nSize;
    return true;
}

bool CHostFileWriter::Begin()
{
    return Put(&m_header, sizeof(m_header));
}

bool CHostFileWriter::AppendBlock(const void* pData, size_t nSize, uint32_t* pOffsetField)
{
    // Taken before Put, while m_nEnd is still the block's start.
    if (pOffsetField)
        *pOffsetField = static_cast<uint32_t>(m_nEnd);
    return Put(pData, nSize);
}

bool CHostFileWriter::AppendAxisDescriptor(int nChannelAxis, const void* pData, size_t nSize)
{
    if (nChannelAxis < 0 || nChannelAxis >= host::kAxisSlots) {
        m_bFailed = true;
        return false;
    }
    return AppendBlock(pData, nSize, &m_header.AxisSlots[nChannelAxis].Offset);
}

bool CHostFileWriter::AppendRow(const float* pValues, size_t nCount)
{
    if (m_bFailed)
        return false;
    // The extra row of space lets the row that crosses the limit fit without reallocation.
    if (m_arrRows.capacity() < kRowBufferSize)
        m_arrRows.reserve(kRowBufferSize + nCount * sizeof(float));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pValues);
    m_arrRows.insert(m_arrRows.end(), p, p + nCount * sizeof(float));
    ++m_header.RowCount;
    return m_arrRows.size() < kRowBufferSize || FlushRows();
}

bool CHostFileWriter::FlushRows()
{
    bool ok = m_arrRows.empty() || Put(m_arrRows.data(), m_arrRows.size());
    m_arrRows.clear();
    return ok;
}

bool CHostFileWriter::Finish()
{
    if (!FlushRows())
        return false;
    // Set only after the rows are out, because ReadHostFile rejects a file without it.
    m_header.Complete = 1;
    if (!m_sink.WriteAt(0, &m_header, sizeof(m_header)))
        m_bFailed = true;
    return !m_bFailed;
}
