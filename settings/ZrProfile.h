// The settings store: profile values cached in memory, read from the
// application's profile on first use and written back by ProfileFlush.
#pragma once

#include "framework/AfxString.h"
#include "framework/Object.h"

#include <windows.h>

#include <memory>
#include <vector>

// What an entry holds: nothing yet (not read, not written), or a value of
// one kind.
enum class ZrProfileKind { None, Text, Int, Float, Double, Binary };

class CZrProfileEntry : public CObject {
public:
    explicit CZrProfileEntry(const char* pszName) : m_strName(pszName) {}

    CString m_strName; // spelling of first use; the one written
    ZrProfileKind m_kind = ZrProfileKind::None;
    CString m_strValue;
    int m_nValue = 0;
    float m_fValue = 0.0f;
    double m_dValue = 0.0;
    std::unique_ptr<BYTE[]> m_pData; // m_nDataSize bytes
    UINT m_nDataSize = 0;
    BOOL m_bChanged = FALSE; // written by the program; stays set after a flush
};

using CZrProfileEntryList = std::vector<std::unique_ptr<CZrProfileEntry>>;

class CZrProfileSection : public CObject {
public:
    explicit CZrProfileSection(const char* pszName) : m_strName(pszName) {}

    // The entry of that name, ignoring letter case; appended when absent.
    CZrProfileEntry* Lookup(const char* pszEntry);

    CString m_strName; // spelling of first use; the one written
    CZrProfileEntryList m_entries;
};

using CZrProfileSectionList = std::vector<std::unique_ptr<CZrProfileSection>>;

// Sections in order of first use.
extern CZrProfileSectionList g_profileSections;

// The cached entry of a section and value name, ignoring letter case;
// section and entry are created on first use.
CZrProfileEntry* ProfileLocate(const char* pszSection, const char* pszEntry);

// The profile is read on a value's first read only; later reads answer from
// memory whatever default they pass. Writes only change the cache.
int ProfileReadInt(const char* pszSection, const char* pszEntry, int nDefault);
void ProfileWriteInt(const char* pszSection, const char* pszEntry, int nValue);
CString ProfileReadString(const char* pszSection, const char* pszEntry);
void ProfileWriteString(const char* pszSection, const char* pszEntry, const char* pszValue);

// Writes every entry the program wrote; an empty text or block deletes the
// value. Entries stay marked, so a second flush writes them again.
void ProfileFlush();
void ProfileFreeAll();
