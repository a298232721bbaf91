// CZrFileSystem: the few file operations the folder scan needs, so the scan
// itself stays portable and testable. Paths use Windows syntax ('\\').
#pragma once

#include "framework/AfxString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// What writing or replacing a file changes: its size and the time of its
// last write, in the file system's own unit (0 when it tells none).
struct CZrFileStamp {
    uint64_t nSize = 0;
    uint64_t nLastWrite = 0;
};

inline bool operator==(const CZrFileStamp& a, const CZrFileStamp& b)
{
    return a.nSize == b.nSize && a.nLastWrite == b.nLastWrite;
}
inline bool operator!=(const CZrFileStamp& a, const CZrFileStamp& b)
{
    return !(a == b);
}

struct CZrFindData {
    CString strName; // without folder
    uint64_t nSize = 0;
    uint64_t nLastWrite = 0; // as CZrFileStamp
    bool bDirectory = false;

    CZrFileStamp Stamp() const { return {nSize, nLastWrite}; }
};

// An open file; closed by the destructor. Used by one thread at a time.
class CZrReadFile {
public:
    virtual ~CZrReadFile() = default;
    virtual bool GetLength(uint64_t& nLength) = 0;
    // Reads up to nCount bytes; nRead tells how many arrived (0 at the end).
    virtual bool Read(void* pBuffer, size_t nCount, size_t& nRead) = 0;
};

enum class ZrListResult {
    Listed,     // at least one entry matched
    NoMatch,    // the folder is there, nothing matched
    CannotList, // the folder cannot be listed at all
};

// OpenExclusive is called from several threads at once (the folder scan's
// workers); List and FindFile from one thread at a time. Both the POSIX
// and the Windows file systems keep no state between calls.
class CZrFileSystem {
public:
    virtual ~CZrFileSystem() = default;
    // Calls fn for each entry matching the pattern (folder + wildcard name),
    // in the order the file system gives them.
    virtual ZrListResult List(const CString& strPattern,
                              const std::function<void(const CZrFindData&)>& fn) = 0;
    // Opens for reading with no sharing at all; null when that fails
    // (missing, locked by another handle, no access, a folder).
    virtual std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) = 0;
    // A directory-listing lookup of the exact path; folders do not count.
    // found: what the listing says of the file.
    virtual bool FindFile(const CString& strPath, CZrFindData& found) = 0;
};

// The file system of the machine the program runs on.
CZrFileSystem& ZrPlatformFileSystem();
