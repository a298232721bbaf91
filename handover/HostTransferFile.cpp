/*
 * Puts the host measurement file and its locator into the temporary folder. Create must come
 * before Map, which needs the open file handle; Close undoes both but leaves the locator to the
 * caller.
 */
#include "HostTransferFile.h"

#include "HandOverNames.h"

#include "convert/HostFileBlocks.h"

#include <vector>

bool CHostTransferFile::Create(const char* pszBaseName)
{
    // Must run before the base name changes, since Close deletes the file at the path built from
    // the old name.
    Close();
    m_strBaseName = pszBaseName;
    return !AfxGetTempFolder().IsEmpty() &&
           m_file.Create(Path(), FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void* CHostTransferFile::Map(const char* pszBaseName)
{
    CString name = CString(pszBaseName) + kORB600MappingSuffix;
    // An object of that name that exists already is someone else's: it does
    // not show our file.
    if (!m_mapping.Create(m_file.Handle(), 0, name, true))
        return nullptr;
    return m_mapping.MapView(FILE_MAP_WRITE);
}

void CHostTransferFile::Close()
{
    // The mapping goes first, because Windows refuses to delete a file that still has a mapped
    // section.
    m_mapping.Close();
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
