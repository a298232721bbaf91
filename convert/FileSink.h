// Destinations of the files we write: a file, or memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Where the bytes go. Every call reports whether all bytes were written.
class IFileSink {
public:
    virtual ~IFileSink() = default;
    virtual bool Append(const void* data, size_t size) = 0;
    virtual bool WriteAt(uint64_t offset, const void* data, size_t size) = 0;
};

class CMemorySink : public IFileSink {
public:
    bool Append(const void* data, size_t size) override;
    bool WriteAt(uint64_t offset, const void* data, size_t size) override;
    std::vector<uint8_t> bytes;
};

// A C stream opened for writing in binary mode; not owned.
class CStdioSink : public IFileSink {
public:
    explicit CStdioSink(std::FILE* file) : m_pFile(file) {}
    bool Append(const void* data, size_t size) override;
    bool WriteAt(uint64_t offset, const void* data, size_t size) override;

private:
    std::FILE* m_pFile;
};
