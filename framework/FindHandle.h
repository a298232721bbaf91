// CFindHandle: one search of the file system (FindFirstFileA), closed by the
// destructor, so that a listing whose caller throws between two entries, as
// a scan out of memory does, leaves no search open.
#pragma once

#include <windows.h>

class CFindHandle {
public:
    CFindHandle() = default;
    ~CFindHandle() { Close(); }
    CFindHandle(const CFindHandle&) = delete;
    CFindHandle& operator=(const CFindHandle&) = delete;

    // The first entry that matches; false, with the system's last error
    // telling why, when there is none.
    bool First(const char* pszPattern, WIN32_FIND_DATAA& wfd)
    {
        Close();
        m_hFind = ::FindFirstFileA(pszPattern, &wfd);
        return m_hFind != INVALID_HANDLE_VALUE;
    }
    bool Next(WIN32_FIND_DATAA& wfd) { return ::FindNextFileA(m_hFind, &wfd) != FALSE; }
    void Close()
    {
        if (m_hFind != INVALID_HANDLE_VALUE)
            ::FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
};
