/*
 * Reduces a list of dropped items to one folder in a single pass.
 */
#include "DroppedFolder.h"

#include <vector>

CString DroppedFolder(HDROP hDrop)
{
    CString strFileFolder;
    const UINT nCount = ::DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i) {
        const UINT nLength = ::DragQueryFileA(hDrop, i, nullptr, 0);
        // The length leaves out the terminating null, hence one more.
        std::vector<char> buf(nLength + 1, '\0');
        if (::DragQueryFileA(hDrop, i, buf.data(), nLength + 1) == 0)
            continue;
        const CString strPath(buf.data());
        const DWORD dwAttributes = ::GetFileAttributesA(strPath);
        if (dwAttributes == INVALID_FILE_ATTRIBUTES)
            continue;
        // A folder wins even after a file: C:\a\x.orb6 followed by D:\b gives D:\b\.
        if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return WithTrailingBackslash(strPath);
        const int nLast = strPath.ReverseFind('\\');
        if (strFileFolder.IsEmpty() && nLast >= 0)
            strFileFolder = strPath.Left(nLast + 1);
    }
    return strFileFolder;
}
