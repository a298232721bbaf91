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

bool CHostFileWriter::Put(const void* data, size_t size)
{
    if (m_bFailed || !m_sink.Append(data, size)) {
        m_bFailed = true;
        return false;
    }
    m_end += size;
    return true;
}

bool CHostFileWriter::Begin()
{
    return Put(&m_header, sizeof(m_header));
}

bool CHostFileWriter::AppendBlock(const void* data, size_t size, uint32_t* pOffsetField)
{
    if (pOffsetField)
        *pOffsetField = static_cast<uint32_t>(m_end);
    return Put(data, size);
}

bool CHostFileWriter::AppendAxisDescriptor(int channelAxis, const void* data, size_t size)
{
    if (channelAxis < 0 || channelAxis >= host::kAxisSlots) {
        m_bFailed = true;
        return false;
    }
    return AppendBlock(data, size, &m_header.AxisSlots[channelAxis].Offset);
}

bool CHostFileWriter::AppendRow(const float* values, size_t count)
{
    if (m_bFailed)
        return false;
    if (m_arrRows.capacity() < kRowBufferSize)
        m_arrRows.reserve(kRowBufferSize + count * sizeof(float));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(values);
    m_arrRows.insert(m_arrRows.end(), p, p + count * sizeof(float));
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
    m_header.Complete = 1;
    if (!m_sink.WriteAt(0, &m_header, sizeof(m_header)))
        m_bFailed = true;
    return !m_bFailed;
}
