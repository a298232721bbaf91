#include "FolderScan.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A record holds its text and its document, about 3.4 times its file's
// bytes; one that will not be read holds nothing.
uint64_t EstimatedHeldBytes(const CZrFindData& fd)
{
    if (fd.bDirectory || fd.nSize > kORB600MaxFileSize)
        return 0;
    return fd.nSize * 4;
}

// ASCII letters in one case, as a Windows listing matches them; none for a
// name with other bytes.
std::optional<std::string> FoldedAscii(const CString& strName)
{
    std::string s = strName.str();
    for (char& c : s) {
        const unsigned char ch = static_cast<unsigned char>(c);
        if (ch >= 0x80)
            return std::nullopt;
        c = static_cast<char>(AfxFoldAscii(ch));
    }
    return s;
}

// Where the raw signal file of a measurement may lie, in the order looked
// at: beside it, then in the sibling folder "raw" (a root has none).
std::vector<CString> RawFileCandidates(const CString& strFolder, const CString& strFileName)
{
    CString strDir = WithTrailingBackslash(strFolder);
    CString strName = strFileName;
    int nDot = strName.ReverseFind('.');
    CString strRawName = (nDot >= 0 ? strName.Left(nDot) : strName) + ".raw";
    std::vector<CString> arrPaths{strDir + strRawName};

    // The sibling folder "raw": replace the folder's last component.
    CString strParent = strDir.Left(strDir.GetLength() - 1);
    int nSlash = strParent.ReverseFind('\\');
    CString strComponent = strParent.Mid(nSlash + 1);
    // A root ("D:\", "\") has no sibling; looking there would search the
    // current folder instead.
    if (!strComponent.IsEmpty() && strComponent.GetAt(strComponent.GetLength() - 1) != ':')
        arrPaths.push_back(strParent.Left(nSlash + 1) + "raw\\" + strRawName);
    return arrPaths;
}

} // namespace

const char* ScanOutcomeMessage(ORB600ScanOutcome outcome)
{
    switch (outcome) {
    case ORB600ScanOutcome::TooBig:
        return "File too big (max 1GB)";
    case ORB600ScanOutcome::NoMemory:
        return "File too big. Not enough memory";
    case ORB600ScanOutcome::ParseError:
        return "Parse error";
    default:
        return nullptr;
    }
}

unsigned DefaultScanWorkers()
{
    // Each worker holds the file it parses: a few keep the cores busy.
    const unsigned nCores = std::thread::hardware_concurrency();
    return nCores < 2 ? 0 : std::min(nCores, 4u);
}

CORB600FolderScan::CORB600FolderScan(CZrFileSystem& fs)
    : m_fs(fs), m_alloc([](size_t n) { return new (std::nothrow) char[n]; }),
      m_nWorkers(DefaultScanWorkers())
{
}

ZrListResult CORB600FolderScan::Scan(const CString& strFolder, CORB600JsonArray& records,
                                     CORB600ScanSink& sink)
{
    records.clear();
    const CString strCopy = WithTrailingBackslash(strFolder);
    std::vector<CZrFindData> arrFound;
    const ZrListResult result =
        m_fs.List(strCopy + "*.orb6", [&](const CZrFindData& fd) { arrFound.push_back(fd); });

    std::vector<uint64_t> arrEstimates;
    arrEstimates.reserve(arrFound.size());
    for (const CZrFindData& fd : arrFound)
        arrEstimates.push_back(EstimatedHeldBytes(fd));
    CORB600RawFileFinder rawFiles(m_fs);
    // The workers write into these: destroyed after the workers have ended.
    std::vector<CFileResult> arrResults(arrFound.size());
    CZrReadAhead readAhead(
        std::move(arrEstimates),
        [&](size_t nIndex) -> uint64_t {
            CFileResult& file = arrResults[nIndex];
            ReadFile(strCopy, arrFound[nIndex], file);
            return file.pRecord ? file.pRecord->GetHeldBytes() : 0;
        },
        m_nWorkers, m_limits);

    for (size_t i = 0; i < arrFound.size() && !sink.IsCancelled(); ++i) {
        sink.OnStep();
        readAhead.Take(i);
        CFileResult& file = arrResults[i];
        if (file.pRecord) {
            try {
                LookUpRawFile(strCopy, *file.pRecord, rawFiles);
                records.push_back(std::move(file.pRecord));
            } catch (const std::bad_alloc&) {
                file.pRecord.reset();
                file.entry.outcome = ORB600ScanOutcome::NoMemory;
            }
        }
        sink.OnEntry(file.entry);
    }
    return result;
}

std::unique_ptr<CORB600Folder> CORB600FolderScan::ScanFolder(const CString& strFolder,
                                                             CORB600ScanSink& sink)
{
    CORB600JsonArray records;
    const ZrListResult result = Scan(strFolder, records, sink);
    return std::make_unique<CORB600Folder>(strFolder, std::move(records), result);
}

void CORB600FolderScan::ReadFile(const CString& strFolder, const CZrFindData& fd,
                                 CFileResult& result)
{
    result.entry.strName = fd.strName;
    // Lack of memory skips this file; the scan goes on with the next.
    try {
        auto record = std::make_unique<CORB600Json>();
        result.entry.outcome = ReadEntry(strFolder, fd, *record, result.entry);
        if (result.entry.outcome == ORB600ScanOutcome::Accepted)
            result.pRecord = std::move(record);
    } catch (const std::bad_alloc&) {
        result.entry.outcome = ORB600ScanOutcome::NoMemory;
    }
}

// On the calling thread: a system may list one folder at a time per process
// (Wine does), and the workers keep to their files.
void CORB600FolderScan::LookUpRawFile(const CString& strFolder, CORB600Json& record,
                                      CORB600RawFileFinder& rawFiles)
{
    if (record.m_rawState != ORB600RawState::NotStored &&
        rawFiles.Find(strFolder, record.m_strFileName, record.m_rawStamp).IsEmpty())
        record.m_rawState = ORB600RawState::Missing;
}

char* CORB600FolderScan::Allocate(size_t nBytes)
{
    std::lock_guard<std::mutex> lock(m_allocMutex);
    return m_alloc(nBytes);
}

ORB600ScanOutcome CORB600FolderScan::ReadEntry(const CString& strFolder, const CZrFindData& fd,
                                               CORB600Json& record, CORB600ScanEntry& entry)
{
    // The file closes when this returns, whatever the outcome.
    std::unique_ptr<CZrReadFile> file = m_fs.OpenExclusive(strFolder + fd.strName);
    if (!file)
        return ORB600ScanOutcome::OpenFailed;
    uint64_t nLength = 0;
    if (!file->GetLength(nLength))
        return ORB600ScanOutcome::OpenFailed;
    // The listing's size, which the record keeps in 32 bits, may differ from
    // the length if the file changed since; either over the limit refuses it.
    if (nLength > kORB600MaxFileSize || fd.nSize > kORB600MaxFileSize)
        return ORB600ScanOutcome::TooBig;
    std::unique_ptr<char[]> pText(Allocate(static_cast<size_t>(nLength) + 1));
    if (!pText)
        return ORB600ScanOutcome::NoMemory;
    // A short read would leave bytes nobody wrote in front of the final zero.
    size_t nTotal = 0;
    while (nTotal < nLength) {
        size_t nRead = 0;
        if (!file->Read(pText.get() + nTotal, static_cast<size_t>(nLength) - nTotal, nRead) ||
            nRead == 0)
            return ORB600ScanOutcome::ReadFailed;
        nTotal += nRead;
    }
    record.SetText(std::move(pText), static_cast<size_t>(nLength));
    if (!record.Parse()) {
        if (record.OutOfMemory())
            return ORB600ScanOutcome::NoMemory;
        const rapidjson::ParseErrorCode code = record.GetParseError();
        entry.strParseError = rapidjson::GetParseError_En(code);
        entry.nErrorOffset = record.GetErrorOffset();
        // The reader only stops on its handler's word when nesting is too deep.
        entry.bNestingTooDeep = code == rapidjson::kParseErrorTermination;
        return ORB600ScanOutcome::ParseError;
    }
    if (!record.IsMeasurement())
        return ORB600ScanOutcome::NotMeasurement;
    record.Fill(fd.strName, static_cast<uint32_t>(fd.nSize));
    record.m_stamp = fd.Stamp();
    return ORB600ScanOutcome::Accepted;
}

ORB600ScanOutcome CORB600FolderScan::ReadOne(const CString& strFolder, const CZrFindData& fd,
                                             CORB600Json& record)
{
    CORB600ScanEntry entry;
    return ReadEntry(strFolder, fd, record, entry);
}

ORB600FileCheck CheckListedFiles(const CString& strFolder, const CORB600Json& listed,
                                 bool bReadAgain, CString& strRawPath, CZrFileSystem& fs)
{
    strRawPath.Empty();
    const CString strDir = WithTrailingBackslash(strFolder);
    CZrFindData found;
    if (!fs.FindFile(strDir + listed.m_strFileName, found))
        return ORB600FileCheck::Gone;
    if (found.Stamp() != listed.m_stamp)
        return ORB600FileCheck::Changed;
    if (bReadAgain) {
        CORB600FolderScan scan(fs);
        CORB600Json now;
        switch (scan.ReadOne(strDir, found, now)) {
        case ORB600ScanOutcome::Accepted:
            if (now.GetContentHash() != listed.GetContentHash())
                return ORB600FileCheck::Changed;
            break;
        case ORB600ScanOutcome::OpenFailed:
        case ORB600ScanOutcome::ReadFailed:
            return ORB600FileCheck::Gone;
        case ORB600ScanOutcome::NoMemory:
            throw std::bad_alloc();
        default:
            return ORB600FileCheck::Changed;
        }
    }
    if (listed.m_rawState == ORB600RawState::Found) {
        CZrFileStamp rawStamp;
        strRawPath = FindRawFile(strFolder, listed.m_strFileName, fs, &rawStamp);
        if (!strRawPath.IsEmpty() && rawStamp != listed.m_rawStamp) {
            strRawPath.Empty();
            return ORB600FileCheck::RawChanged;
        }
    }
    return ORB600FileCheck::Unchanged;
}

CString FindRawFile(const CString& strFolder, const CString& strFileName, CZrFileSystem& fs,
                    CZrFileStamp* pStamp)
{
    CZrFindData found;
    for (const CString& strPath : RawFileCandidates(strFolder, strFileName))
        if (fs.FindFile(strPath, found)) {
            if (pStamp)
                *pStamp = found.Stamp();
            return strPath;
        }
    return CString();
}

CString FindRawFile(const CString& strFolder, const CString& strFileName, CZrFileStamp* pStamp)
{
    return FindRawFile(strFolder, strFileName, ZrPlatformFileSystem(), pStamp);
}

CString CORB600RawFileFinder::Find(const CString& strFolder, const CString& strFileName,
                                   CZrFileStamp& stamp)
{
    CZrFindData found;
    for (const CString& strPath : RawFileCandidates(strFolder, strFileName))
        if (MayExist(strPath) && m_fs.FindFile(strPath, found)) {
            stamp = found.Stamp();
            return strPath;
        }
    return CString();
}

bool CORB600RawFileFinder::MayExist(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('\\');
    const CString strPlace = strPath.Left(nSlash + 1);
    const std::optional<std::string> name = FoldedAscii(strPath.Mid(nSlash + 1));
    if (!name)
        return true;
    auto it = m_places.find(strPlace.str());
    if (it == m_places.end()) {
        CListing listing;
        // Every candidate's name ends in ".raw".
        listing.bListed = m_fs.List(strPlace + "*.raw", [&](const CZrFindData& fd) {
            if (!fd.bDirectory)
                if (std::optional<std::string> listed = FoldedAscii(fd.strName))
                    listing.names.insert(*listed);
        }) != ZrListResult::CannotList;
        it = m_places.emplace(strPlace.str(), std::move(listing)).first;
    }
    return !it->second.bListed || it->second.names.count(*name) != 0;
}
