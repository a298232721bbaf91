// The string table of a resource library for the life of the object; the
// previous resources again afterwards.
#pragma once

#include "framework/WinApp.h"

class CResourceScope {
public:
    explicit CResourceScope(const char* pszLibrary)
        : m_hModule(AfxLoadResourceLibrary(pszLibrary)), m_hPrevious(AfxGetResourceHandle())
    {
        if (m_hModule)
            AfxSetResourceHandle(m_hModule);
    }
    ~CResourceScope()
    {
        AfxSetResourceHandle(m_hPrevious);
        if (m_hModule)
            ::FreeLibrary(m_hModule);
    }
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;
    bool Loaded() const { return m_hModule != nullptr; }

private:
    HMODULE m_hModule;
    HINSTANCE m_hPrevious;
};
