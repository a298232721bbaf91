// Destinations of the files we write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Where the bytes go. Every call reports whether all bytes were written.
class IFileSink {
public:
    virtual ~IFileSink() = default;
    virtual bool Append(const void* pData, size_t nSize) = 0;
    virtual bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize) = 0;
};

// A C stream opened for writing in binary mode; not owned.
class CStdioSink : public IFileSink {
public:
    explicit CStdioSink(std::FILE* pFile) : m_pFile(pFile) {}
    bool Append(const void* pData, size_t nSize) override;
    bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize) override;

private:
    std::FILE* m_pFile;
};
