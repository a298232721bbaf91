// The files of a hand-over in the user's temporary folder: their names, and
// the file class every one of them is written and read through.
#pragma once

#include "convert/FileSink.h"
#include "framework/AfxString.h"
#include "framework/File.h"

#include <windows.h>

// For tests: a function that says which file operations of the hand-over
// fail (true), as the system would; nullptr for none.
enum class HandOverFileOp { Create, Write, Move, Delete, Read };
using HandOverFault = bool (*)(HandOverFileOp op, const char* pszPath);
void SetHandOverFault(HandOverFault fault);

// The temporary folder + the client name + the suffix: the fixed names of
// the hand-over.
CString HandOverPath(const char* pszSuffix);

// The temporary folder + a name made of a tick-count counter in "%08X" with
// the prefix (at most 3 characters) over its first digits and the extension
// without a dot; the counter goes on while a file or folder of that name
// exists.
CString MakeUniqueTempName(const char* pszExtension, const char* pszPrefix);

BOOL MoveTempFile(const char* pszFrom, const char* pszTo);
BOOL DeleteTempFile(const char* pszPath);

// A file of the hand-over, closed by the destructor; writes report whether
// every byte went out.
class CHandOverFile : public IFileSink {
public:
    // Creates (or with CREATE_ALWAYS replaces) the file for reading and writing.
    bool Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation = CREATE_ALWAYS);
    bool OpenExclusive(const char* pszPath); // for reading, denying all sharing
    void Close() { m_file.Close(); }

    bool Append(const void* pData, size_t nSize) override;
    bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize) override;
    bool Read(void* pData, size_t nSize);
    bool GetSize(uint64_t& nSize) const { return m_file.GetSize(nSize); }
    bool IsOpen() const { return m_file.IsOpen(); }
    HANDLE Handle() const { return m_file.Handle(); }

private:
    CString m_strPath; // as created or opened
    CFile m_file;
};

// Creates a new file under a name of MakeUniqueTempName, for exclusive
// reading and writing, trying further names while another process takes
// them first; its path, or an empty text when no file could be made.
CString CreateUniqueTempFile(const char* pszExtension, const char* pszPrefix, CHandOverFile& file);
