#include "HandOverRecord.h"

#include "PathLockName.h"

#include "framework/File.h"
#include "framework/SyncObjects.h"
#include "framework/WinApp.h"
#include "res/resource.h"

#include <shlobj.h>

#include <cstdint>
#include <new>
#include <string>

namespace {

// Another tool holds the record only for one short change; on a busy
// machine its holder may wait seconds for a processor meanwhile.
const DWORD kLockWaitMs = 10000;

// The folders on the way to the file, made where missing.
void MakeFoldersFor(const CString& strPath)
{
    for (int i = strPath.Find('\\', 3); i > 0; i = strPath.Find('\\', i + 1))
        ::CreateDirectoryA(strPath.Left(i), nullptr);
}

} // namespace

CString CHandOverRecord::LockName(const CString& strPath)
{
    return PathLockName("QAORB600HandOvers.", strPath);
}

CHandOverRecord::CHandOverRecord(CString strPath) : m_strPath(std::move(strPath)) {}

CString CHandOverRecord::DefaultPath()
{
    char szAppData[MAX_PATH] = "";
    const DWORD n = ::GetEnvironmentVariableA("APPDATA", szAppData, MAX_PATH);
    if ((n == 0 || n >= MAX_PATH) &&
        FAILED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, szAppData)))
        return CString();
    return CString(szAppData) + "\\Tarnwell\\ORB600 Import\\HandOvers.txt";
}

bool CHandOverRecord::ReadText(std::string& text) const
{
    text.clear();
    CFile file;
    if (!file.OpenRead(m_strPath, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
        const DWORD dwError = ::GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
    }
    uint64_t nSize = 0;
    // Far beyond what its bound lets it grow to: not ours.
    if (!file.GetSize(nSize) || nSize > (64u << 20))
        return false;
    text.resize(static_cast<size_t>(nSize));
    return file.Read(&text[0], text.size());
}

CORB600HandOvers CHandOverRecord::Load()
{
    CORB600HandOvers handOvers;
    std::string text;
    try {
        if (!ReadText(text))
            Problem(IDS_RECORD_UNREADABLE);
        else if (!handOvers.Parse(text))
            Problem(IDS_RECORD_DAMAGED);
    } catch (const std::bad_alloc&) {
        Problem(IDS_RECORD_UNREADABLE);
    }
    return handOvers;
}

bool CHandOverRecord::Add(const CORB600Json& record, int64_t nHandedOver)
{
    bool bDone = false;
    try {
        CMutex mutex(FALSE, LockName(m_strPath));
        CSingleLock lock(&mutex);
        std::string text;
        CORB600HandOvers handOvers;
        if (!m_strPath.IsEmpty() && lock.Lock(kLockWaitMs) && ReadText(text)) {
            MakeFoldersFor(m_strPath);
            // Damaged, cut short by a crash, or full: written anew.
            const bool bWhole = handOvers.Parse(text) && (text.empty() || text.back() == '\n') &&
                                handOvers.GetLineCount() < CORB600HandOvers::kMaxLines;
            if (bWhole) {
                const std::string line = CORB600HandOvers::FormatLine(record, nHandedOver);
                CFile file;
                bDone = file.Create(m_strPath, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_ALWAYS) &&
                        file.Append(line.data(), line.size());
            } else {
                handOvers.Add(record, nHandedOver);
                bDone = Replace(handOvers.Format());
            }
        }
    } catch (...) {
        bDone = false; // the hand-over itself is done: only its mark is lost
    }
    // Told at every hand-over it costs a mark: a second run on a record
    // still held elsewhere would otherwise lose its marks unsaid.
    if (!bDone)
        AfxFormatString1(m_strProblem, IDS_RECORD_UNWRITABLE, m_strPath);
    return bDone;
}

bool CHandOverRecord::Replace(const std::string& text) const
{
    CString strNew;
    strNew.Format("%s.%lu.new", m_strPath.GetString(),
                  static_cast<unsigned long>(::GetCurrentProcessId()));
    bool bWritten = false;
    {
        CFile file;
        bWritten = file.Create(strNew, 0) && file.Write(text.data(), text.size()) &&
                   ::FlushFileBuffers(file.Handle());
    }
    if (bWritten &&
        ::MoveFileExA(strNew, m_strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileA(strNew);
    return false;
}

void CHandOverRecord::Problem(UINT nIDS)
{
    if (m_bProblemMet)
        return;
    m_bProblemMet = true;
    AfxFormatString1(m_strProblem, nIDS, m_strPath);
}

CString CHandOverRecord::TakeProblem()
{
    CString strProblem = m_strProblem;
    m_strProblem.Empty();
    return strProblem;
}
