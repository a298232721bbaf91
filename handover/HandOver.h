// Hands one measurement to the host through files in the user's temporary
// folder: the host measurement file under a named mapping, the locator file
// and, with a raw signal, one signal file per axis.
#pragma once

#include "convert/FileSink.h"
#include "convert/HostFileConversion.h"
#include "framework/AfxString.h"

#include <windows.h>

class CORB600Client;
class CORB600Json;
class CZrExchangeClient;

// For tests: a function that says which file operations of the hand-over
// fail (true), as the system would; nullptr for none.
enum class HandOverFileOp { Create, Write, Move, Delete };
using HandOverFault = bool (*)(HandOverFileOp op, const char* pszPath);
void SetHandOverFault(HandOverFault fault);

// The user's temporary folder with its final backslash; empty when the
// system cannot tell it.
CString GetTempFolder();

// The temporary folder + a name made of a tick-count counter in "%08X" with
// the prefix (at most 3 characters) over its first digits and the extension
// without a dot; the counter goes on while a file or folder of that name
// exists.
CString MakeUniqueTempName(const char* pszExtension, const char* pszPrefix);

class CWin32File;

// Creates a new file under a name of MakeUniqueTempName, for exclusive
// reading and writing, trying further names while another process takes
// them first; its path, or an empty text when no file could be made.
CString CreateUniqueTempFile(const char* pszExtension, const char* pszPrefix, CWin32File& file);

// An open file, closed by the destructor; writes report whether every byte
// went out.
class CWin32File : public IFileSink {
public:
    CWin32File() = default;
    ~CWin32File() override { Close(); }
    CWin32File(const CWin32File&) = delete;
    CWin32File& operator=(const CWin32File&) = delete;

    // Creates (or with CREATE_ALWAYS replaces) the file for reading and writing.
    bool Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation = CREATE_ALWAYS);
    bool OpenExclusive(const char* pszPath); // for reading, denying all sharing
    void Close();

    bool Append(const void* pData, size_t nSize) override;
    bool WriteAt(uint64_t nOffset, const void* pData, size_t nSize) override;
    bool Read(void* pData, size_t nSize); // exactly nSize bytes
    bool GetSize(uint64_t& nSize) const;
    HANDLE Handle() const { return m_hFile; }

private:
    bool Write(const void* pData, size_t nSize); // at the file pointer

    CString m_strPath; // as created or opened
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};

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
    CWin32File m_file;
    HANDLE m_hMapping = nullptr;
    void* m_pView = nullptr;
    CString m_strBaseName;
};

// Writes the locator file; false when it cannot be written whole.
bool WriteLocatorFile(uint32_t nDataOffset, const CString& strHostFilePath, CString& strPath);

enum class ORB600RawTransfer {
    Done,       // every axis announced, or a raw file that cannot be opened: none
    FileFailed, // a signal file not written whole or not moved to its hand-over name
    NoMemory,   // no memory to split the signal
};

// Splits the raw signal and announces each axis to the host with command
// 20. On failure the axes before the failed one were announced, none after it.
ORB600RawTransfer TransferRawSignal(const CString& strRawPath, CZrExchangeClient& client,
                                    int64_t startTime);

// What became of one measurement.
enum class ORB600ImportResult {
    Imported,      // handed over, every command answered with success
    HostError,     // handed over, the host answered with an error
    NotHandedOver, // nothing sent: the host file could not be created or mapped
    RunEnded,      // the rows cannot be converted, or a file not written whole
                   // (the host was told to drop what it had): no further
                   // measurement is converted
};

// Converts one measurement and hands it to the attached host; at most one
// message is shown, through the client, unless the result is Imported.
// Nothing stays in the temporary folder.
ORB600ImportResult ConvertMeasurement(CORB600Client& client, const CORB600Json& record,
                                      IConvertProgress* progress, const CString& strRawPath);
