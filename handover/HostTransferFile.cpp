#include "HostTransferFile.h"

#include "HandOverNames.h"

#include "convert/HostFileBlocks.h"

#include <vector>

bool CHostTransferFile::Create(const char* pszBaseName)
{
    Close();
    m_strBaseName = pszBaseName;
    return !AfxGetTempFolder().IsEmpty() &&
           m_file.Create(Path(), FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void* CHostTransferFile::Map(const char* pszBaseName)
{
    CString name = CString(pszBaseName) + kORB600MappingSuffix;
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
    if (m_file.IsOpen()) {
        m_file.Close();
        DeleteTempFile(Path());
    }
}

CString CHostTransferFile::Path() const
{
    return AfxGetTempFolder() + m_strBaseName + kORB600HostFileSuffix;
}

bool WriteLocatorFile(uint32_t nDataOffset, const CString& strHostFilePath, CString& strPath)
{
    strPath = HandOverPath(kORB600LocatorSuffix);
    CHandOverFile file;
    if (!file.Create(strPath, 0))
        return false;
    std::vector<uint8_t> bytes = MakeLocator(nDataOffset, strHostFilePath);
    return file.Append(bytes.data(), bytes.size());
}
