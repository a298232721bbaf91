/*
 * Holds the path and records of one listing, and passes file checks on with the path that was
 * listed.
 */
#include "ORB600Folder.h"

#include "FolderScan.h"

CORB600Folder::CORB600Folder(const CString& strPath, CORB600JsonArray arrRecords,
                             ZrListResult result)
    : m_strPath(strPath), m_arrRecords(std::move(arrRecords)), m_listResult(result)
{
}

bool CORB600Folder::IsFolder(const CString& strFolder) const
{
    // Nothing but letter case is evened out: "C:\Data" matches "c:\data", but not "C:\Data\".
    return strFolder.CompareNoCase(m_strPath) == 0;
}

const CORB600Json* CORB600Folder::GetRecord(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetRecordCount())
        return nullptr;
    return m_arrRecords[static_cast<size_t>(nIndex)].get();
}

ORB600FileCheck CORB600Folder::CheckFiles(const CORB600Json& record, bool bReadAgain,
                                          CString& strRawPath) const
{
    return CheckListedFiles(m_strPath, record, bReadAgain, strRawPath, ZrPlatformFileSystem());
}
