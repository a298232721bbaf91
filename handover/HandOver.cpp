#include "HandOver.h"

#include "HandOverNames.h"
#include "HostTransferFile.h"
#include "ORB600Client.h"
#include "RawTransfer.h"

#include "framework/WinApp.h"
#include "meas/ORB600Json.h"
#include "res/resource.h"

#include <new>
#include <string>

namespace {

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

// The message of a measurement that could not be converted.
CString ConversionMessage(const CORB600Json& record, const CConversionError& error)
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
bool CheckRoom(const CORB600Json& record, uint64_t nNeeded, const CString& strRawPath,
               CString& strMessage)
{
    WIN32_FILE_ATTRIBUTE_DATA raw;
    if (!strRawPath.IsEmpty() && ::GetFileAttributesExA(strRawPath, GetFileExInfoStandard, &raw))
        nNeeded += (uint64_t{raw.nFileSizeHigh} << 32) | raw.nFileSizeLow;
    const CString folder = AfxGetTempFolder();
    ULARGE_INTEGER free;
    if (folder.IsEmpty() || !::GetDiskFreeSpaceExA(folder, &free, nullptr, nullptr) ||
        free.QuadPart >= nNeeded)
        return true; // a folder that cannot tell fails at its first write
    const std::string neededMB = Megabytes(nNeeded);
    const std::string freeMB = std::to_string(free.QuadPart >> 20);
    const char* inserts[] = {record.m_strFileName, folder, neededMB.c_str(), freeMB.c_str()};
    AfxFormatStrings(strMessage, IDS_TEMP_FOLDER_FULL, inserts, 4);
    return false;
}

// One measurement on its way to the host. Each step answers Imported when
// the next may follow; the files and the turn go when the object does, and
// before any message: nothing of a refused measurement stays, nor keeps
// another tool waiting, while a box waits for the user.
class CMeasurementHandOver {
public:
    CMeasurementHandOver(CORB600Client& client, const CORB600Json& record,
                         const CString& strRawPath)
        : m_client(client), m_record(record), m_strRawPath(strRawPath)
    {
    }
    ~CMeasurementHandOver() { RemoveFiles(); }
    CMeasurementHandOver(const CMeasurementHandOver&) = delete;
    CMeasurementHandOver& operator=(const CMeasurementHandOver&) = delete;

    ORB600ImportResult Plan();
    ORB600ImportResult TakeTurn(const CHandOverWait& wait);
    ORB600ImportResult Write(IConvertProgress* progress);
    ORB600ImportResult Map();
    ORB600ImportResult Announce();
    ORB600ImportResult TransferRaw();
    ORB600ImportResult Finish();

private:
    ORB600ImportResult EndRun(const CString& strMessage);
    ORB600ImportResult Refuse(const CString& strMessage);
    ORB600ImportResult HostError(ZrExchangeStatus status);
    void RemoveFiles();

    CORB600Client& m_client;     // not owned
    const CORB600Json& m_record; // not owned
    const CString m_strRawPath;
    CRowLayout m_layout;
    uint64_t m_nBytes = 0;
    CHandOverTurn m_turn;
    CHostTransferFile m_file;
    CString m_strLocator;
};

// Refused before a byte is written: a damaged time history must not fill
// the disk, nor may a full disk cut a hand-over short.
ORB600ImportResult CMeasurementHandOver::Plan()
{
    CConversionError error;
    if (!PlanHostFile(m_record, m_layout, m_nBytes, error)) {
        // Damage confined to this measurement: the ones after it are still
        // worth importing.
        if (error.kind == CConversionError::Kind::SpectrumBeyondRows)
            return Refuse(ConversionMessage(m_record, error));
        return EndRun(ConversionMessage(m_record, error));
    }
    CString message;
    if (!CheckRoom(m_record, m_nBytes, m_strRawPath, message))
        return EndRun(message);
    return ORB600ImportResult::Imported;
}

// Before the first file: another tool of the user may be handing over
// through the same names.
ORB600ImportResult CMeasurementHandOver::TakeTurn(const CHandOverWait& wait)
{
    switch (m_turn.Take(wait)) {
    case ORB600Turn::Taken:
        return ORB600ImportResult::Imported;
    case ORB600Turn::Stopped:
        return ORB600ImportResult::NotHandedOver; // asked for: nothing to tell
    case ORB600Turn::Busy: {
        const std::string seconds = std::to_string((wait.dwLimitMs + 999) / 1000);
        const char* inserts[] = {m_record.m_strFileName, seconds.c_str()};
        CString text;
        AfxFormatStrings(text, IDS_OTHER_TOOL_HANDING_OVER, inserts, 2);
        return Refuse(text);
    }
    case ORB600Turn::Unavailable:
        break;
    }
    return Refuse(AfxLoadString(IDS_CANNOT_OPEN_EXCHANGE));
}

// A file not written whole is never handed over: the host would read a
// wrong or partial file.
ORB600ImportResult CMeasurementHandOver::Write(IConvertProgress* progress)
{
    if (progress)
        progress->Start(m_record.GetRowCount());
    if (!m_file.Create(kORB600ClientName))
        return Refuse(AfxLoadString(IDS_CANNOT_OPEN_EXCHANGE));
    uint32_t dataOffset = 0;
    CConversionError error;
    try {
        if (!WriteHostFile(m_record, m_layout, m_file.File(), progress, dataOffset, error))
            return EndRun(ConversionMessage(m_record, error));
    } catch (const std::bad_alloc&) {
        return EndRun(FileMessage(IDS_NO_MEMORY, m_record));
    }
    if (!WriteLocatorFile(dataOffset, m_file.Path(), m_strLocator)) {
        error.kind = CConversionError::Kind::WriteFailed;
        return EndRun(ConversionMessage(m_record, error));
    }
    return ORB600ImportResult::Imported;
}

ORB600ImportResult CMeasurementHandOver::Map()
{
    if (m_file.Map(kORB600ClientName))
        return ORB600ImportResult::Imported;
    return Refuse(AfxLoadString(IDS_CANNOT_MAP_EXCHANGE));
}

// The three commands that hand the host file over; on an error the host is
// told to drop what it has, if it is still there.
ORB600ImportResult CMeasurementHandOver::Announce()
{
    for (int code : {HOSTCMD_FILE_FIRST, HOSTCMD_FILE_SECOND, HOSTCMD_FILE_THIRD}) {
        const ZrExchangeStatus status = m_client.SendHostCommand(code);
        if (status == ZrExchangeStatus::Ok)
            continue;
        if (status != ZrExchangeStatus::HostGone)
            m_client.SendHostCommand(HOSTCMD_ABORT);
        return HostError(status);
    }
    return ORB600ImportResult::Imported;
}

// The host has the measurement without all of its signal when this fails:
// it is told to drop it, and a file error or lack of memory ends the run.
ORB600ImportResult CMeasurementHandOver::TransferRaw()
{
    if (m_strRawPath.IsEmpty())
        return ORB600ImportResult::Imported;
    const ORB600RawTransfer raw = TransferRawSignal(m_strRawPath, m_client, m_record.m_nStartTime);
    if (raw == ORB600RawTransfer::Done)
        return ORB600ImportResult::Imported;
    m_client.SendHostCommand(HOSTCMD_ABORT);
    UINT nID = IDS_CANNOT_WRITE_SIGNAL;
    if (raw == ORB600RawTransfer::NoMemory)
        nID = IDS_NO_MEMORY;
    else if (raw == ORB600RawTransfer::ReadFailed)
        nID = IDS_CANNOT_READ_SIGNAL;
    return EndRun(FileMessage(nID, m_record));
}

ORB600ImportResult CMeasurementHandOver::Finish()
{
    const ZrExchangeStatus status = m_client.SendHostCommand(HOSTCMD_FILE_LAST);
    if (status == ZrExchangeStatus::Ok)
        return ORB600ImportResult::Imported;
    return HostError(status);
}

ORB600ImportResult CMeasurementHandOver::EndRun(const CString& strMessage)
{
    RemoveFiles();
    m_client.ShowMessage(strMessage);
    return ORB600ImportResult::RunEnded;
}

ORB600ImportResult CMeasurementHandOver::Refuse(const CString& strMessage)
{
    RemoveFiles();
    m_client.ShowMessage(strMessage);
    return ORB600ImportResult::NotHandedOver;
}

ORB600ImportResult CMeasurementHandOver::HostError(ZrExchangeStatus status)
{
    RemoveFiles();
    m_client.ReportError(status);
    return ORB600ImportResult::HostError;
}

void CMeasurementHandOver::RemoveFiles()
{
    m_file.Close();
    if (!m_strLocator.IsEmpty())
        DeleteTempFile(m_strLocator);
    m_strLocator.Empty();
    m_turn.Release();
}

} // namespace

ORB600ImportResult ConvertMeasurement(CORB600Client& client, const CORB600Json& record,
                                      IConvertProgress* progress, const CString& strRawPath,
                                      const CHandOverWait& wait)
{
    CMeasurementHandOver handOver(client, record, strRawPath);
    ORB600ImportResult result = handOver.Plan();
    if (result == ORB600ImportResult::Imported)
        result = handOver.TakeTurn(wait);
    if (result == ORB600ImportResult::Imported)
        result = handOver.Write(progress);
    if (result == ORB600ImportResult::Imported)
        result = handOver.Map();
    if (result == ORB600ImportResult::Imported)
        result = handOver.Announce();
    if (result == ORB600ImportResult::Imported)
        result = handOver.TransferRaw();
    if (result == ORB600ImportResult::Imported)
        result = handOver.Finish();
    return result;
}
