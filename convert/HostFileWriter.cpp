#include "HostFileWriter.h"

#include <cstring>

namespace {
// Rows are collected up to this many bytes before one write.
const size_t kRowBufferSize = 1 << 20;
} // namespace

HostFileWriter::HostFileWriter(IFileSink& sink) : m_sink(sink)
{
    std::memset(&m_header, 0, sizeof(m_header));
    m_header.Version = host::kFileVersion;
}

bool HostFileWriter::Put(const void* data, size_t size)
{
    if (m_failed || !m_sink.Append(data, size)) {
        m_failed = true;
        return false;
    }
    m_end += size;
    return true;
}

bool HostFileWriter::Begin()
{
    return Put(&m_header, sizeof(m_header));
}

bool HostFileWriter::AppendBlock(const void* data, size_t size, uint32_t* pOffsetField)
{
    if (pOffsetField)
        *pOffsetField = static_cast<uint32_t>(m_end);
    return Put(data, size);
}

bool HostFileWriter::AppendAxisDescriptor(int channelAxis, const void* data, size_t size)
{
    if (channelAxis < 0 || channelAxis >= host::kAxisSlots) {
        m_failed = true;
        return false;
    }
    return AppendBlock(data, size, &m_header.AxisSlots[channelAxis].Offset);
}

bool HostFileWriter::AppendRow(const float* values, size_t count)
{
    if (m_failed)
        return false;
    if (m_rows.capacity() < kRowBufferSize)
        m_rows.reserve(kRowBufferSize + count * sizeof(float));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(values);
    m_rows.insert(m_rows.end(), p, p + count * sizeof(float));
    ++m_header.RowCount;
    return m_rows.size() < kRowBufferSize || FlushRows();
}

bool HostFileWriter::FlushRows()
{
    bool ok = m_rows.empty() || Put(m_rows.data(), m_rows.size());
    m_rows.clear();
    return ok;
}

bool HostFileWriter::Finish()
{
    if (!FlushRows())
        return false;
    m_header.Complete = 1;
    if (!m_sink.WriteAt(0, &m_header, sizeof(m_header)))
        m_failed = true;
    return !m_failed;
}
