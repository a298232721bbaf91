// The host measurement file of one hand-over under its named mapping, and
// the locator file that tells the host where it is.
#pragma once

#include "TempFiles.h"
#include "framework/FileMapping.h"

// Owns the host measurement file and its named mapping.
class CHostTransferFile {
public:
    CHostTransferFile() = default;
    ~CHostTransferFile() { Close(); }
    CHostTransferFile(const CHostTransferFile&) = delete;
    CHostTransferFile& operator=(const CHostTransferFile&) = delete;

    // Temporary folder + base name + ".$$$", shared for reading and writing.
    bool Create(const char* pszBaseName);
    // A read-write mapping named base name + "MAP" over the whole file, and
    // a writable view of all of it; null on failure.
    void* Map(const char* pszBaseName);
    // Unmaps, closes the mapping, closes and deletes the file.
    void Close();
    CString Path() const;
    IFileSink& File() { return m_file; }

private:
    CHandOverFile m_file;
    CFileMapping m_mapping;
    CString m_strBaseName;
};

// Writes the locator file; false when it cannot be written whole. strPath
// is its path either way.
bool WriteLocatorFile(uint32_t nDataOffset, const CString& strHostFilePath, CString& strPath);
