// The folder trees the folder scan's tests scan: an in-memory file system
// that counts what the scan does, and the machine's own in a private
// temporary folder, behind one interface; the ways the scan reads, and the
// sink that keeps what it hears.
#pragma once

#include "meas/FolderScan.h"
#include "tests/support/MeterJson.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "framework/File.h"
#endif

// A measurement, and one whose raw signal is stored or not. Inline: the
// tables of cases that hold them are made before main, after these.
inline const std::string kMeas = MeterJson();
inline const std::string kRawStored = MeterJson("\"TAG_STORE_RAW_53\":1");
inline const std::string kRawNotStored = MeterJson("\"TAG_STORE_RAW_53\":0");

// An in-memory folder tree with Windows paths. Lists "*.ext" matching the
// extension in any letter case as Windows does, but looks up exact names;
// counts what the scan does, from any thread.
class CFakeFileSystem : public CZrFileSystem {
public:
    struct File {
        std::string text;
        uint64_t nLength = 0; // may claim more than text holds
        bool bLocked = false;
        bool bDirectory = false;
        bool bVanished = false;              // listed, gone when opened
        bool bThrows = false;                // opening it throws
        std::optional<uint64_t> nListedSize; // when the listing says otherwise
    };

    void Add(const std::string& path, const std::string& text);
    void Add(const std::string& path, const File& f);

    ZrListResult List(const CString& strPattern,
                      const std::function<void(const CZrFindData&)>& fn) override;
    std::unique_ptr<CZrReadFile> OpenExclusive(const CString& strPath) override;
    bool FindFile(const CString& strPath, CZrFindData& found) override;

    // Listing order of a path.
    size_t IndexOf(const std::string& path) const;

    // Read by the test once the scan has returned.
    std::map<std::string, int> m_opens;
    std::vector<std::string> m_lookups;
    std::vector<std::string> m_patterns;
    std::set<std::thread::id> m_lookupThreads; // of listings and lookups
    std::atomic<int> m_nOpenFiles{0};
    std::set<std::string> m_unlistable; // patterns
    // Called on the scan's thread of the open, before anything else.
    std::function<void(const std::string& path)> m_onOpen;

private:
    class CReader;

    std::mutex m_mutex; // the counts; the tree is not changed while a scan runs
    std::vector<std::string> m_order;
    std::map<std::string, File> m_files;
    std::set<std::string> m_folders; // with trailing backslash
};

// How the scan reads: on the calling thread, on workers that may read far
// ahead, and on more workers than files with room for one file ahead.
struct ScanMode {
    const char* name;
    unsigned nWorkers;
    CZrLookAhead limits;
};

extern const ScanMode kSequential;
extern const ScanMode kScanModes[3];

void PrintTo(const ScanMode& mode, std::ostream* os);
void SetMode(CORB600FolderScan& scan, const ScanMode& mode);

// What the in-memory file system alone can show, in every mode.
class FolderScanIn : public testing::TestWithParam<ScanMode> {
protected:
    ZrListResult Scan(CZrFileSystem& fs, const char* pszFolder, CORB600JsonArray& records,
                      CORB600ScanSink& sink);
};

// Everything a scan tells its sink, kept in order; hooks let a test act as
// the dialog would: at each step, at each entry, or by cancelling.
class CScanSink : public CORB600ScanSink {
public:
    void OnStep() override;
    void OnEntry(const CORB600ScanEntry& entry) override;
    bool IsCancelled() override;

    int Steps() const;

    std::vector<CORB600ScanEntry> m_arrEntries;
    // The user's messages, the boxes the dialog would show.
    std::vector<std::string> m_arrMessages;
    // "step", each outcome (OutcomeText) and "box " with each message.
    std::vector<std::string> m_arrLog;
    std::function<void()> m_fnStep;
    std::function<void(const CORB600ScanEntry& entry)> m_fnEntry;
    std::function<bool(const std::vector<std::string>& log)> m_fnCancel;
};

// "name Outcome", with the parser's message and offset for a parse error.
std::string OutcomeText(const CORB600ScanEntry& e);
// "name raw=N sn=S": raw 0 not stored, 1 found, 2 missing.
std::string RecordText(const CORB600Json& r);
std::vector<std::string> RecordTexts(const CORB600JsonArray& records);
std::vector<std::string> Sorted(std::vector<std::string> v);

// A folder tree to scan, made under a root folder of its own.
class ScanTree {
public:
    virtual ~ScanTree() = default;
    virtual void Dir(const std::string& rel) = 0;
    // A length beyond the text: on disk a sparse tail of zeros.
    virtual void File(const std::string& rel, const std::string& text, uint64_t nLength) = 0;
    // Holds the file open so that an exclusive open fails; false where the
    // file system has no such thing.
    virtual bool Lock(const std::string& rel, const std::string& text) = 0;
    virtual CZrFileSystem& Fs() = 0;
    // What only this file system lets the test see of a scan.
    virtual void ResetCounts() {}
    virtual void CheckScan(const CString& strFolder) { (void)strFolder; }

    CString Path(const std::string& rel) const;
    const CString& Root() const { return m_strRoot; }

protected:
    CString m_strRoot; // no trailing backslash
};

class FakeTree : public ScanTree {
public:
    FakeTree();
    void Dir(const std::string& rel) override;
    void File(const std::string& rel, const std::string& text, uint64_t nLength) override;
    bool Lock(const std::string& rel, const std::string& text) override;
    CZrFileSystem& Fs() override { return m_fs; }
    void ResetCounts() override;
    // Every listed file is opened once, raw files never; both spellings of
    // the folder list the same pattern, and each place of raw files is
    // listed once at most.
    void CheckScan(const CString& strFolder) override;

    CFakeFileSystem m_fs;
};

// A fresh temporary folder, removed with all it holds, newest first.
class DiskTree : public ScanTree {
public:
    DiskTree();
    ~DiskTree() override;
    void Dir(const std::string& rel) override;
    void File(const std::string& rel, const std::string& text, uint64_t nLength) override;
    bool Lock(const std::string& rel, const std::string& text) override;
    CZrFileSystem& Fs() override;

private:
    std::vector<std::pair<CString, bool>> m_created; // path, is a folder
#ifdef _WIN32
    std::vector<std::unique_ptr<CFile>> m_locks;
#endif
};
