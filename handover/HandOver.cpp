#include "HandOver.h"
#include "HandOverNames.h"

#include "convert/HostFileBlocks.h"
#include "convert/SignalFile.h"
#include "exchange/ORB600Client.h"
#include "framework/WinApp.h"
#include "meas/ORB600Json.h"
#include "res/resource.h"

#include <memory>
#include <new>
#include <string>

namespace {

HandOverFault s_fault = nullptr;

// Whether a test has this operation fail; it then fails as the system's would.
bool Faulted(HandOverFileOp op, const char* pszPath, DWORD dwError)
{
    if (!s_fault || !s_fault(op, pszPath))
        return false;
    ::SetLastError(dwError);
    return true;
}

BOOL MoveTempFile(const char* pszFrom, const char* pszTo)
{
    return !Faulted(HandOverFileOp::Move, pszFrom, ERROR_ACCESS_DENIED) &&
           ::MoveFileA(pszFrom, pszTo);
}

BOOL DeleteTempFile(const char* pszPath)
{
    return !Faulted(HandOverFileOp::Delete, pszPath, ERROR_ACCESS_DENIED) && ::DeleteFileA(pszPath);
}

CString TempPath(const char* pszSuffix)
{
    return GetTempFolder() + ORB600_CLIENT_NAME + pszSuffix;
}

std::string Megabytes(uint64_t nBytes)
{
    return std::to_string((nBytes + (1u << 20) - 1) >> 20);
}

// A message whose only insert is the measurement's file name.
CString FileMessage(UINT nID, const CORB600Json& record)
{
    CString text;
    AfxFormatString1(text, nID, record.m_strFileName);
    return text;
}

// The message of an error that ends the import run.
CString RunEndedMessage(const CORB600Json& record, const CConversionError& error)
{
    UINT nID = IDS_CANNOT_WRITE_EXCHANGE;
    if (error.kind == CConversionError::Kind::InvalidBandCount)
        nID = IDS_INVALID_BAND_COUNT;
    else if (error.kind == CConversionError::Kind::SpectrumBeyondRows)
        nID = IDS_SPECTRUM_BEYOND_ROWS;
    else if (error.kind == CConversionError::Kind::TooLarge)
        nID = IDS_HOST_FILE_TOO_LARGE;
    const std::string start = std::to_string(error.nStart);
    const std::string bands = std::to_string(error.nBands);
    const std::string size = Megabytes(error.nBytes);
    const char* inserts[] = {record.m_strFileName, error.pszSpectrum, start.c_str(), bands.c_str(),
                             size.c_str()};
    CString text;
    AfxFormatStrings(text, nID, inserts, 5);
    return text;
}

// Whether the temporary folder has room for a host file of that many bytes
// and the signal files; the message when it has not.
bool CheckRoom(const CORB600Json& record, uint64_t needed, const CString& strRawPath,
               CString& strMessage)
{
    WIN32_FILE_ATTRIBUTE_DATA raw;
    if (!strRawPath.IsEmpty() && ::GetFileAttributesExA(strRawPath, GetFileExInfoStandard, &raw))
        needed += (uint64_t{raw.nFileSizeHigh} << 32) | raw.nFileSizeLow;
    const CString folder = GetTempFolder();
    ULARGE_INTEGER free;
    if (folder.IsEmpty() || !::GetDiskFreeSpaceExA(folder, &free, nullptr, nullptr) ||
        free.QuadPart >= needed)
        return true; // a folder that cannot tell fails at its first write
    const std::string neededMB = Megabytes(needed);
    const std::string freeMB = std::to_string(free.QuadPart >> 20);
    const char* inserts[] = {record.m_strFileName, folder, neededMB.c_str(), freeMB.c_str()};
    AfxFormatStrings(strMessage, IDS_TEMP_FOLDER_FULL, inserts, 4);
    return false;
}

} // namespace

void SetHandOverFault(HandOverFault fault)
{
    s_fault = fault;
}

CString GetTempFolder()
{
    char buf[MAX_PATH + 1];
    DWORD n = ::GetTempPathA(sizeof(buf), buf);
    // Without a temporary folder, a bare name would land in the current folder.
    if (n == 0 || n >= sizeof(buf))
        return CString();
    CString folder(buf, static_cast<int>(n));
    if (folder.GetAt(folder.GetLength() - 1) != '\\')
        folder += '\\';
    return folder;
}

CString MakeUniqueTempName(const char* pszExtension, const char* pszPrefix)
{
    const CString folder = GetTempFolder();
    const CString prefix = CString(pszPrefix).Left(3);
    for (DWORD counter = ::GetTickCount();; ++counter) {
        CString name;
        name.Format("%08X", static_cast<unsigned>(counter));
        name = prefix + name.Mid(prefix.GetLength()) + pszExtension;
        // Any entry takes the name, a folder too.
        if (::GetFileAttributesA(folder + name) == INVALID_FILE_ATTRIBUTES)
            return folder + name;
    }
}

CString CreateUniqueTempFile(const char* pszExtension, const char* pszPrefix, CWin32File& file)
{
    if (GetTempFolder().IsEmpty())
        return CString();
    // Another process may take the name between the check and the creation:
    // only a file this call created is ours.
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString path = MakeUniqueTempName(pszExtension, pszPrefix);
        if (file.Create(path, 0, CREATE_NEW))
            return path;
        DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}

bool CWin32File::Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation)
{
    Close();
    m_strPath = pszPath;
    if (Faulted(HandOverFileOp::Create, pszPath, ERROR_ACCESS_DENIED))
        return false;
    m_hFile = ::CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, dwShareMode, nullptr, dwCreation,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

bool CWin32File::OpenExclusive(const char* pszPath)
{
    Close();
    m_strPath = pszPath;
    if (Faulted(HandOverFileOp::Create, pszPath, ERROR_SHARING_VIOLATION))
        return false;
    m_hFile = ::CreateFileA(pszPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

void CWin32File::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

bool CWin32File::Append(const void* pData, size_t nSize)
{
    LARGE_INTEGER zero = {};
    return ::SetFilePointerEx(m_hFile, zero, nullptr, FILE_END) && Write(pData, nSize);
}

bool CWin32File::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(nOffset);
    return ::SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN) && Write(pData, nSize);
}

bool CWin32File::Write(const void* pData, size_t nSize)
{
    if (Faulted(HandOverFileOp::Write, m_strPath, ERROR_DISK_FULL))
        return false;
    const char* p = static_cast<const char*>(pData);
    while (nSize > 0) {
        DWORD chunk = nSize > (1u << 30) ? (1u << 30) : static_cast<DWORD>(nSize);
        DWORD written = 0;
        if (!::WriteFile(m_hFile, p, chunk, &written, nullptr) || written != chunk)
            return false;
        p += chunk;
        nSize -= chunk;
    }
    return true;
}

bool CWin32File::Read(void* pData, size_t nSize)
{
    char* p = static_cast<char*>(pData);
    while (nSize > 0) {
        DWORD got = 0;
        DWORD want = nSize > (1u << 30) ? (1u << 30) : static_cast<DWORD>(nSize);
        if (!::ReadFile(m_hFile, p, want, &got, nullptr) || got == 0)
            return false;
        p += got;
        nSize -= got;
    }
    return true;
}

bool CWin32File::GetSize(uint64_t& nSize) const
{
    LARGE_INTEGER n;
    if (!::GetFileSizeEx(m_hFile, &n))
        return false;
    nSize = static_cast<uint64_t>(n.QuadPart);
    return true;
}

bool CHostTransferFile::Create(const char* pszBaseName)
{
    Close();
    m_strBaseName = pszBaseName;
    return !GetTempFolder().IsEmpty() && m_file.Create(Path(), FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void* CHostTransferFile::Map(const char* pszBaseName)
{
    CString name = CString(pszBaseName) + ORB600_MAPPING_SUFFIX;
    // Not every system clears the error of an earlier call on success.
    ::SetLastError(ERROR_SUCCESS);
    m_hMapping = ::CreateFileMappingA(m_file.Handle(), nullptr, PAGE_READWRITE, 0, 0, name);
    if (m_hMapping && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Someone else's object of that name: it does not show our file.
        ::CloseHandle(m_hMapping);
        m_hMapping = nullptr;
    }
    if (m_hMapping)
        m_pView = ::MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0);
    return m_pView;
}

void CHostTransferFile::Close()
{
    if (m_pView)
        ::UnmapViewOfFile(m_pView);
    if (m_hMapping)
        ::CloseHandle(m_hMapping);
    m_pView = nullptr;
    m_hMapping = nullptr;
    if (m_file.Handle() != INVALID_HANDLE_VALUE) {
        m_file.Close();
        DeleteTempFile(Path());
    }
}

CString CHostTransferFile::Path() const
{
    return GetTempFolder() + m_strBaseName + ORB600_HOST_FILE_SUFFIX;
}

bool WriteLocatorFile(uint32_t nDataOffset, const CString& strHostFilePath, CString& strPath)
{
    strPath = TempPath(ORB600_LOCATOR_SUFFIX);
    CWin32File file;
    if (!file.Create(strPath, 0))
        return false;
    std::vector<uint8_t> bytes = MakeLocator(nDataOffset, strHostFilePath);
    return file.Append(bytes.data(), bytes.size());
}

namespace {

class CRawSource : public IRawSource {
public:
    explicit CRawSource(CWin32File& file) : m_file(file) {}
    bool Read(void* data, size_t size) override { return m_file.Read(data, size); }

private:
    CWin32File& m_file;
};

} // namespace

ORB600RawTransfer TransferRawSignal(const CString& strRawPath, CZrExchangeClient& client,
                                    int64_t startTime)
{
    CWin32File raw;
    if (!raw.OpenExclusive(strRawPath))
        return ORB600RawTransfer::Done; // nothing to hand over
    uint64_t rawSize = 0;
    if (!raw.GetSize(rawSize))
        return ORB600RawTransfer::Done;

    CString staging[3];
    CWin32File axes[3];
    bool ok = true;
    bool noMemory = false;
    for (int a = 0; a < 3 && ok; ++a) {
        staging[a] = CreateUniqueTempFile("tmp", "~", axes[a]);
        ok = !staging[a].IsEmpty();
    }
    if (ok) {
        CRawSource source(raw);
        IFileSink* sinks[3] = {&axes[0], &axes[1], &axes[2]};
        try {
            ok = SplitRawSignal(source, rawSize, startTime, sinks);
        } catch (const std::bad_alloc&) {
            ok = false;
            noMemory = true;
        }
    }
    for (CWin32File& f : axes)
        f.Close();
    raw.Close();

    // The host tells the axes apart only by the order of the commands: once
    // one cannot be handed over, none of the later ones may follow.
    const CString handOver = TempPath(ORB600_SIGNAL_SUFFIX);
    for (int a = 0; a < 3; ++a) {
        if (ok) {
            DeleteTempFile(handOver);
            ok = MoveTempFile(staging[a], handOver) != FALSE;
        }
        if (ok) {
            // The host takes the file while it handles the command; its
            // answer is not examined.
            client.SendHostCommand(HOSTCMD_RAW_AXIS);
            DeleteTempFile(handOver);
        } else if (!staging[a].IsEmpty()) {
            DeleteTempFile(staging[a]);
        }
    }
    if (ok)
        return ORB600RawTransfer::Done;
    return noMemory ? ORB600RawTransfer::NoMemory : ORB600RawTransfer::FileFailed;
}

ORB600ImportResult ConvertMeasurement(CORB600Client& client, const CORB600Json& record,
                                      IConvertProgress* progress, const CString& strRawPath)
{
    // Refused before a byte is written: a damaged time history must not
    // fill the disk, nor may a full disk cut a hand-over short.
    CRowLayout layout;
    uint64_t bytes = 0;
    CConversionError error;
    if (!PlanHostFile(record, layout, bytes, error)) {
        client.ShowMessage(RunEndedMessage(record, error));
        return ORB600ImportResult::RunEnded;
    }
    CString message;
    if (!CheckRoom(record, bytes, strRawPath, message)) {
        client.ShowMessage(message);
        return ORB600ImportResult::RunEnded;
    }
    if (progress)
        progress->Start(JsonArraySize(record.GetTimeHistory()));

    CHostTransferFile file;
    if (!file.Create(ORB600_CLIENT_NAME)) {
        client.ShowMessage(AfxLoadString(IDS_CANNOT_OPEN_EXCHANGE));
        return ORB600ImportResult::NotHandedOver;
    }

    // A measurement that is refused, or a file not written whole, is never
    // handed over: the host would read a wrong or partial file.
    uint32_t dataOffset = 0;
    CString locator;
    bool written = false;
    try {
        written = WriteHostFile(record, layout, file.File(), progress, dataOffset, error);
    } catch (const std::bad_alloc&) {
        file.Close();
        client.ShowMessage(FileMessage(IDS_NO_MEMORY, record));
        return ORB600ImportResult::RunEnded;
    }
    if (written && !WriteLocatorFile(dataOffset, file.Path(), locator)) {
        written = false;
        error.kind = CConversionError::Kind::WriteFailed;
    }
    if (!written) {
        file.Close();
        if (!locator.IsEmpty())
            DeleteTempFile(locator);
        client.ShowMessage(RunEndedMessage(record, error));
        return ORB600ImportResult::RunEnded;
    }

    ORB600ImportResult result = ORB600ImportResult::Imported;
    if (!file.Map(ORB600_CLIENT_NAME)) {
        client.ShowMessage(AfxLoadString(IDS_CANNOT_MAP_EXCHANGE));
        result = ORB600ImportResult::NotHandedOver;
    } else {
        ZrExchangeStatus status = ZrExchangeStatus::Ok;
        for (int code : {HOSTCMD_FILE_FIRST, HOSTCMD_FILE_SECOND, HOSTCMD_FILE_THIRD}) {
            status = client.SendHostCommand(code);
            if (status != ZrExchangeStatus::Ok)
                break;
        }
        if (status != ZrExchangeStatus::Ok) {
            if (status != ZrExchangeStatus::HostGone)
                client.SendHostCommand(HOSTCMD_ABORT);
            client.ReportError(status);
            result = ORB600ImportResult::HostError;
        } else {
            ORB600RawTransfer raw = ORB600RawTransfer::Done;
            if (!strRawPath.IsEmpty())
                raw = TransferRawSignal(strRawPath, client,
                                        JsonInt64(JsonMember(record.GetHeader(), "StartDateTime")));
            if (raw != ORB600RawTransfer::Done) {
                // The host has the measurement without all of its signal: let
                // it drop it. A file error or lack of memory ends the run.
                client.SendHostCommand(HOSTCMD_ABORT);
                client.ShowMessage(FileMessage(
                    raw == ORB600RawTransfer::NoMemory ? IDS_NO_MEMORY : IDS_CANNOT_WRITE_SIGNAL,
                    record));
                result = ORB600ImportResult::RunEnded;
            } else if ((status = client.SendHostCommand(HOSTCMD_FILE_LAST)) !=
                       ZrExchangeStatus::Ok) {
                client.ReportError(status);
                result = ORB600ImportResult::HostError;
            }
        }
    }
    file.Close();
    DeleteTempFile(locator);
    return result;
}
