#include "AfxString.h"
#include "WinApp.h"

#include <vector>

BOOL CString::LoadString(UINT nID)
{
    // LoadStringA cannot report the length of a string that does not fit:
    // grow until the text leaves room for its terminator.
    std::vector<char> buf(256);
    for (;;) {
        int n =
            ::LoadStringA(AfxGetResourceHandle(), nID, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0) {
            m_str.clear();
            return FALSE;
        }
        if (static_cast<size_t>(n) < buf.size() - 1) {
            m_str.assign(buf.data(), static_cast<size_t>(n));
            return TRUE;
        }
        buf.resize(buf.size() * 2);
    }
}
