/*
 * Names, creates, moves and deletes the files of a hand-over, asking an optional test hook before
 * each operation that can be made to fail. When the hook says so, the system call is skipped and
 * the last error is set instead, so callers take their ordinary failure path. Unique files are
 * made by proposing a free name and then claiming it with CREATE_NEW.
 */
#include "TempFiles.h"

#include "HandOverNames.h"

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

} // namespace

void SetHandOverFault(HandOverFault fault)
{
    s_fault = fault;
}

CString HandOverPath(const char* pszSuffix)
{
    return AfxGetTempFolder() + kORB600ClientName + pszSuffix;
}

CString MakeUniqueTempName(const char* pszExtension, const char* pszPrefix)
{
    const CString folder = AfxGetTempFolder();
    const CString prefix = CString(pszPrefix).Left(3);
    for (DWORD counter = ::GetTickCount();; ++counter) {
        CString name;
        name.Format("%08X", static_cast<unsigned>(counter));
        // No dot is added: prefix "~", extension "tmp" and counter 0x0012AB34 give "~012AB34tmp".
        name = prefix + name.Mid(prefix.GetLength()) + pszExtension;
        // Any entry takes the name, a folder too.
        if (::GetFileAttributesA(folder + name) == INVALID_FILE_ATTRIBUTES)
            return folder + name;
    }
}

// MoveFileA does not replace an existing target, so AnnounceAxes deletes the fixed name first.
BOOL MoveTempFile(const char* pszFrom, const char* pszTo)
{
    return !Faulted(HandOverFileOp::Move, pszFrom, ERROR_ACCESS_DENIED) &&
           ::MoveFileA(pszFrom, pszTo);
}

BOOL DeleteTempFile(const char* pszPath)
{
    return !Faulted(HandOverFileOp::Delete, pszPath, ERROR_ACCESS_DENIED) && ::DeleteFileA(pszPath);
}

bool CHandOverFile::Create(const char* pszPath, DWORD dwShareMode, DWORD dwCreation)
{
    m_file.Close();
    // Kept for the hook, which Read, Append and WriteAt ask with this path.
    m_strPath = pszPath;
    return !Faulted(HandOverFileOp::Create, pszPath, ERROR_ACCESS_DENIED) &&
           m_file.Create(pszPath, dwShareMode, dwCreation);
}

bool CHandOverFile::OpenExclusive(const char* pszPath)
{
    m_file.Close();
    m_strPath = pszPath;
    return !Faulted(HandOverFileOp::Create, pszPath, ERROR_SHARING_VIOLATION) &&
           m_file.OpenRead(pszPath, 0, FILE_FLAG_SEQUENTIAL_SCAN);
}

bool CHandOverFile::Read(void* pData, size_t nSize)
{
    return !Faulted(HandOverFileOp::Read, m_strPath, ERROR_READ_FAULT) && m_file.Read(pData, nSize);
}

bool CHandOverFile::Append(const void* pData, size_t nSize)
{
    return !Faulted(HandOverFileOp::Write, m_strPath, ERROR_DISK_FULL) &&
           m_file.Append(pData, nSize);
}

bool CHandOverFile::WriteAt(uint64_t nOffset, const void* pData, size_t nSize)
{
    return !Faulted(HandOverFileOp::Write, m_strPath, ERROR_DISK_FULL) &&
           m_file.WriteAt(nOffset, pData, nSize);
}

CString CreateUniqueTempFile(const char* pszExtension, const char* pszPrefix, CHandOverFile& file)
{
    // Without a folder the bare name would land in the current directory.
    if (AfxGetTempFolder().IsEmpty())
        return CString();
    // Another process may take the name between the check and the creation:
    // only a file this call created is ours.
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString path = MakeUniqueTempName(pszExtension, pszPrefix);
        if (file.Create(path, 0, CREATE_NEW))
            return path;
        // Only a taken name is worth another try. Other errors, including the access denial of a
        // hook's Create failure, end the loop at once.
        DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}
