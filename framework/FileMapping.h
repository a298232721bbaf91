// CFileMapping: a file-mapping object of the system and the one view of it
// that its users need, released together by Close and the destructor (the
// view first).
#pragma once

#include <windows.h>

class CFileMapping {
public:
    CFileMapping() = default;
    ~CFileMapping() { Close(); }
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    // A read-write mapping of the file (INVALID_HANDLE_VALUE: of the paging
    // file, nSize bytes; 0: the whole file) under the name. bMustBeNew: an
    // object of that name that exists already is someone else's, and fails.
    bool Create(HANDLE hFile, DWORD nSize, const char* pszName, bool bMustBeNew)
    {
        Close();
        // Not every system clears the error of an earlier call on success.
        ::SetLastError(ERROR_SUCCESS);
        m_hMapping = ::CreateFileMappingA(hFile, nullptr, PAGE_READWRITE, 0, nSize, pszName);
        if (m_hMapping && bMustBeNew && ::GetLastError() == ERROR_ALREADY_EXISTS)
            Close();
        return m_hMapping != nullptr;
    }
    // An existing mapping of that name, with FILE_MAP_READ or FILE_MAP_WRITE.
    bool Open(DWORD dwAccess, const char* pszName)
    {
        Close();
        m_hMapping = ::OpenFileMappingA(dwAccess, FALSE, pszName);
        return m_hMapping != nullptr;
    }
    // A view of the whole mapping; the one mapped already when there is one.
    void* MapView(DWORD dwAccess)
    {
        if (!m_pView && m_hMapping)
            m_pView = ::MapViewOfFile(m_hMapping, dwAccess, 0, 0, 0);
        return m_pView;
    }
    void Close()
    {
        if (m_pView)
            ::UnmapViewOfFile(m_pView);
        if (m_hMapping)
            ::CloseHandle(m_hMapping);
        m_pView = nullptr;
        m_hMapping = nullptr;
    }

    bool IsOpen() const { return m_hMapping != nullptr; }
    void* View() const { return m_pView; }

private:
    HANDLE m_hMapping = nullptr;
    void* m_pView = nullptr;
};
