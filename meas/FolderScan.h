// The folder scan behind the measurement list: turns the "*.orb6" files of a
// folder into records, and finds the raw signal file of a measurement.
#pragma once

#include "ORB600Json.h"
#include "ZrFileSystem.h"

#include <functional>

constexpr uint64_t kORB600MaxFileSize = 1ull << 30;

enum class ORB600ScanOutcome {
    Accepted,
    OpenFailed,     // locked, no access, a folder named like a measurement
    ReadFailed,     // the file gave fewer bytes than its length
    TooBig,         // over 2^30 bytes
    NoMemory,       // no memory for the text or its document
    ParseError,     // not JSON
    NotMeasurement, // no root object with a "TimeHistoryColumns" object
};

// The user's message for an outcome, or null when it is skipped silently.
const char* ScanOutcomeMessage(ORB600ScanOutcome outcome);

struct CORB600ScanEntry {
    CString strName;
    ORB600ScanOutcome outcome = ORB600ScanOutcome::Accepted;
    rapidjson::ParseErrorCode parseError = rapidjson::kParseErrorNone;
    size_t nErrorOffset = 0;
};

// What the scan tells its caller as it goes; the dialog turns it into
// progress steps and message boxes, the inspector into lines.
class CORB600ScanSink {
public:
    virtual ~CORB600ScanSink() = default;
    // Once per matching entry, before it is read.
    virtual void OnStep() {}
    // Once per matching entry, when its outcome is known.
    virtual void OnEntry(const CORB600ScanEntry& entry) = 0;
};

class CORB600FolderScan {
public:
    // Returns null when the memory cannot be had.
    using Allocator = std::function<char*(size_t nBytes)>;

    explicit CORB600FolderScan(CZrFileSystem& fs);
    // For tests that need an allocation to fail.
    void SetAllocator(Allocator alloc) { m_alloc = std::move(alloc); }

    // Replaces the records with those of the accepted files of the folder, in
    // listing order. The result tells an empty folder from an unreadable one.
    ZrListResult Scan(const CString& strFolder, CORB600JsonArray& records, CORB600ScanSink& sink);

private:
    ORB600ScanOutcome ReadEntry(const CString& strFolder, const CZrFindData& fd,
                                CORB600Json& record, CORB600ScanEntry& entry);

    CZrFileSystem& m_fs; // not owned
    Allocator m_alloc;
};

// Full path of the raw signal file of a measurement: beside it first, then
// in the sibling folder "raw"; empty when there is none.
CString FindRawFile(const CString& strFolder, const CString& strFileName, CZrFileSystem& fs);
CString FindRawFile(const CString& strFolder, const CString& strFileName);
