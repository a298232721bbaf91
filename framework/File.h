// CFile: one open file of the system, closed by the destructor. Reads and
// writes go in chunks that a DWORD can count, so files beyond 4 GiB work in
// both builds.
#pragma once

#include "AfxString.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CFile {
public:
    CFile() = default;
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // For reading and writing: CREATE_ALWAYS replaces a file of that name,
    // CREATE_NEW fails on one.
    bool Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation = CREATE_ALWAYS);
    // An existing file for reading; a share mode of 0 denies every other
    // opener, as long as this one is open.
    bool OpenRead(const char* pszPath, DWORD dwShareMode = 0,
                  DWORD dwFlags = FILE_ATTRIBUTE_NORMAL);
    void Close();
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return m_hFile; }

    // Every byte at the file pointer, or false.
    bool Write(const void* pData, size_t nSize);
    bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize);
    bool Append(const void* pData, size_t nSize);
    // Exactly nSize bytes, or false.
    bool Read(void* pData, size_t nSize);
    // Up to nSize bytes: fewer only at the end of the file.
    bool ReadUpTo(void* pData, size_t nSize, size_t& nRead);
    bool GetSize(uint64_t& nSize) const;

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE; // owned
};

// The user's temporary folder with its final backslash; empty when the
// system cannot tell it.
CString AfxGetTempFolder();
