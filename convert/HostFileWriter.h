// Writes the host measurement file block by block: the header first with
// zero offsets, each block at the current end, the rows in large writes, and
// the final header last.
#pragma once

#include "HostFileLayout.h"

#include <cstdio>
#include <cstdint>
#include <vector>

// Where the bytes go. Every call reports whether all bytes were written.
class IHostFileSink {
public:
    virtual ~IHostFileSink() = default;
    virtual bool Append(const void* data, size_t size) = 0;
    virtual bool WriteAt(uint64_t offset, const void* data, size_t size) = 0;
};

class MemorySink : public IHostFileSink {
public:
    bool Append(const void* data, size_t size) override;
    bool WriteAt(uint64_t offset, const void* data, size_t size) override;
    std::vector<uint8_t> bytes;
};

// A C stream opened for writing in binary mode; not owned.
class StdioSink : public IHostFileSink {
public:
    explicit StdioSink(std::FILE* file) : m_file(file) {}
    bool Append(const void* data, size_t size) override;
    bool WriteAt(uint64_t offset, const void* data, size_t size) override;

private:
    std::FILE* m_file;
};

class HostFileWriter {
public:
    explicit HostFileWriter(IHostFileSink& sink);  // the sink must outlive the writer

    // The first copy of the header: Version 5, everything else zero.
    bool Begin();

    // Appends a block at the current end; its offset goes to *pOffsetField of
    // the header (pass null for none).
    bool AppendBlock(const void* data, size_t size, uint32_t* pOffsetField);
    bool AppendAxisDescriptor(int channelAxis, const void* data, size_t size);

    // DataOffset is the end of the last descriptor.
    void BeginRows() { m_header.DataOffset = static_cast<uint32_t>(m_end); }
    bool AppendRow(const float* values, size_t count);

    // Flushes the rows, then writes the final header with Complete 1.
    bool Finish();

    host::HostFileHeader& Header() { return m_header; }
    bool Failed() const { return m_failed; }

private:
    bool Put(const void* data, size_t size);
    bool FlushRows();

    IHostFileSink& m_sink;
    host::HostFileHeader m_header;
    uint64_t m_end = 0;
    std::vector<uint8_t> m_rows;  // rows not yet written
    bool m_failed = false;
};
