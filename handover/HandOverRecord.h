// CHandOverRecord: the user's record of hand-overs, kept across starts in
// "%APPDATA%\Tarnwell\ORB600 Import\HandOvers.txt". Tools started side by
// side share it: every change is made under one named mutex, as one line
// appended or, when the file has grown past its bound or was left damaged,
// as a new copy that replaces the old one whole, so a crash leaves either.
// Nothing here stops an import: a file that cannot be read reads as empty
// (told once), a hand-over that cannot be written is passed over (told each
// time).
#pragma once

#include "framework/AfxString.h"
#include "meas/ORB600HandOvers.h"

#include <windows.h>

#include <cstdint>

class CHandOverRecord {
public:
    // The user's file by default.
    explicit CHandOverRecord(CString strPath = DefaultPath());
    static CString DefaultPath();
    const CString& GetPath() const { return m_strPath; }

    // The hand-overs in the file now; none when it is missing, unreadable or
    // damaged (the last two are told).
    CORB600HandOvers Load();
    // Records a hand-over the host acknowledged; false when it could not.
    bool Add(const CORB600Json& record, int64_t nHandedOver);
    // The problem met since the last call, empty if none: one that reading
    // met is told once, one that writing met whenever it happens.
    CString TakeProblem();
    // The named mutex every change of the file at this path is made under:
    // one per file, whatever the letter case of its path, so that tools on
    // the same record take turns and tools on records of their own never
    // wait for each other.
    static CString LockName(const CString& strPath);

private:
    // The file's text; false when it exists and cannot be read.
    bool ReadText(std::string& text) const;
    bool Replace(const std::string& text) const;
    void Problem(UINT nIDS);

    CString m_strPath;
    CString m_strProblem;
    bool m_bProblemMet = false;
};
