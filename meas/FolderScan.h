// The folder scan behind the measurement list: turns the "*.orb6" files of a
// folder into records, and finds the raw signal file of a measurement.
#pragma once

#include "ORB600Folder.h"
#include "ORB600Json.h"
#include "ZrFileSystem.h"
#include "ZrReadAhead.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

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
    // For ParseError: the parser's message, and where it stopped.
    CString strParseError;
    size_t nErrorOffset = 0;
    // For ParseError: the limit on nesting stopped the parser, whose message
    // then names no cause.
    bool bNestingTooDeep = false;
};

// What the scan tells its caller as it goes, on the thread that called it;
// the dialog turns it into progress steps and message boxes, the inspector
// into lines.
class CORB600ScanSink {
public:
    virtual ~CORB600ScanSink() = default;
    // Once per matching entry, before it is read.
    virtual void OnStep() {}
    // Once per matching entry, when its outcome is known.
    virtual void OnEntry(const CORB600ScanEntry& entry) = 0;
    // Asked before each entry: true ends the scan there, keeping the records
    // taken so far (the folder was replaced by another, the window closed).
    virtual bool IsCancelled() { return false; }
};

// Full path of the raw signal file of a measurement: beside it first, then
// in the sibling folder "raw"; empty when there is none. pStamp, when given,
// takes the found file's stamp.
CString FindRawFile(const CString& strFolder, const CString& strFileName, CZrFileSystem& fs,
                    CZrFileStamp* pStamp = nullptr);
CString FindRawFile(const CString& strFolder, const CString& strFileName,
                    CZrFileStamp* pStamp = nullptr);

// FindRawFile for the many measurements of a scan. A system may read a whole
// folder to tell that a name is not there (Wine does, about a millisecond
// each in a folder of 2000), so each place is listed once, the first time it
// is needed, and only a name its listing shows is looked up. Names with bytes
// outside ASCII, whose letter case the listing cannot fold alike, and places
// that cannot be listed are looked up one by one. A raw file that appears
// after its place was listed is not seen by this finder. One thread at a time.
class CORB600RawFileFinder {
public:
    explicit CORB600RawFileFinder(CZrFileSystem& fs) : m_fs(fs) {}
    CString Find(const CString& strFolder, const CString& strFileName, CZrFileStamp& stamp);

private:
    struct CListing {
        bool bListed = false;
        std::set<std::string> names; // folded
    };
    bool MayExist(const CString& strPath);

    CZrFileSystem& m_fs;                      // not owned
    std::map<std::string, CListing> m_places; // folder with its backslash
};

// A record against its files, by their stamps and, with bReadAgain, by the
// bytes of the measurement file read again as the scan reads it (a meter
// swapped for another with the same file names may give the same stamps).
// strRawPath: its raw file now, empty when it has none or it went.
ORB600FileCheck CheckListedFiles(const CString& strFolder, const CORB600Json& listed,
                                 bool bReadAgain, CString& strRawPath, CZrFileSystem& fs);

// Threads that read ahead by default: one per core, none on a single core.
unsigned DefaultScanWorkers();

// Files are opened, read and parsed on worker threads ahead of the calling
// thread, which alone touches the records and the sink: it takes each file's
// record and outcome in listing order and looks for its raw file, so records,
// steps and messages come as if it had read every file itself. The file
// system's OpenExclusive is called from the workers, several at once.
class CORB600FolderScan {
public:
    // Returns null when the memory cannot be had. Called from the workers,
    // one call at a time.
    using Allocator = std::function<char*(size_t nBytes)>;

    explicit CORB600FolderScan(CZrFileSystem& fs);
    // For tests that need an allocation to fail.
    void SetAllocator(Allocator alloc) { m_alloc = std::move(alloc); }
    // 0 reads every file on the calling thread.
    void SetWorkers(unsigned nWorkers) { m_nWorkers = nWorkers; }
    // How far the workers may read past the file whose turn it is.
    void SetLookAhead(const CZrLookAhead& limits) { m_limits = limits; }

    // Replaces the records with those of the accepted files of the folder, in
    // listing order. The result tells an empty folder from an unreadable one.
    // No worker outlives the call, whichever way it ends; an exception while
    // reading a file is thrown here when that file's turn comes.
    ZrListResult Scan(const CString& strFolder, CORB600JsonArray& records, CORB600ScanSink& sink);
    // The same scan into a new folder object; one that was cancelled holds
    // only the records taken before.
    std::unique_ptr<CORB600Folder> ScanFolder(const CString& strFolder, CORB600ScanSink& sink);
    // One file of a folder (with its backslash) read into the record as the
    // scan reads it, on the calling thread, without its raw file's lookup.
    ORB600ScanOutcome ReadOne(const CString& strFolder, const CZrFindData& fd, CORB600Json& record);

private:
    struct CFileResult {
        std::unique_ptr<CORB600Json> pRecord; // when accepted
        CORB600ScanEntry entry;
    };

    void ReadFile(const CString& strFolder, const CZrFindData& fd, CFileResult& result);
    ORB600ScanOutcome ReadEntry(const CString& strFolder, const CZrFindData& fd,
                                CORB600Json& record, CORB600ScanEntry& entry);
    void LookUpRawFile(const CString& strFolder, CORB600Json& record,
                       CORB600RawFileFinder& rawFiles);
    char* Allocate(size_t nBytes);

    CZrFileSystem& m_fs; // not owned
    Allocator m_alloc;
    std::mutex m_allocMutex; // the allocator is called by one worker at a time
    unsigned m_nWorkers;
    CZrLookAhead m_limits;
};
