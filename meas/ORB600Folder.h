// CORB600Folder: a listed folder, the path its measurements were listed from
// together with their records. A scan builds a new one whole; whoever shows
// it swaps it in only then, so rows, records and the folder that raw files
// are found in always belong together. Never changed once built.
#pragma once

#include "ORB600Json.h"
#include "ZrFileSystem.h"

// What lies at the paths of a listed record now.
enum class ORB600FileCheck {
    Unchanged,  // the measurement file as listed; its raw file as listed, or gone
    Changed,    // the measurement file was written, or another put in its place
    Gone,       // the measurement file is not there, or cannot be read
    RawChanged, // a raw file is there, but not the one listed
};

class CORB600Folder {
public:
    // Nothing listed: no path, no records.
    CORB600Folder() = default;
    CORB600Folder(const CString& strPath, CORB600JsonArray arrRecords, ZrListResult result);
    CORB600Folder(const CORB600Folder&) = delete;
    CORB600Folder& operator=(const CORB600Folder&) = delete;

    // As it was given to the scan (a trailing backslash or not).
    const CString& GetPath() const { return m_strPath; }
    // Whether strFolder is the text listed, but for letter case.
    bool IsFolder(const CString& strFolder) const;
    ZrListResult GetListResult() const { return m_listResult; }

    int GetRecordCount() const { return static_cast<int>(m_arrRecords.size()); }
    // Null for an index outside the records.
    const CORB600Json* GetRecord(int nIndex) const;
    const CORB600JsonArray& GetRecords() const { return m_arrRecords; }

    // What lies at a record's paths now, against the listing (CheckListedFiles).
    ORB600FileCheck CheckFiles(const CORB600Json& record, bool bReadAgain,
                               CString& strRawPath) const;

private:
    CString m_strPath;
    CORB600JsonArray m_arrRecords;
    ZrListResult m_listResult = ZrListResult::NoMatch;
};
