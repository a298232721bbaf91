/*
 * Settings are answered from a list of sections that own their entries; the application's profile
 * is consulted only when an entry of kind None is read, and changed only by a flush. The read and
 * write functions all go through ProfileLocate, which creates what it does not find, so an entry's
 * kind, not its presence, tells whether its value is known. Writes mark the entry as changed, and
 * ProfileFlush hands the marked ones to FlushEntry, which picks the profile call by kind. A flush
 * has to come before ProfileFreeAll, because clearing the list drops values not yet written.
 */
#include "ZrProfile.h"

#include "framework/WinApp.h"

CZrProfileSectionList g_profileSections;

CZrProfileEntry* CZrProfileSection::Lookup(const char* pszEntry)
{
    for (const auto& pEntry : m_entries) {
        if (pEntry->m_strName.CompareNoCase(pszEntry) == 0)
            return pEntry.get();
    }
    // The list holds pointers, so an entry keeps its address when the vector grows, and callers
    // can hold the result until ProfileFreeAll.
    m_entries.push_back(std::make_unique<CZrProfileEntry>(pszEntry));
    return m_entries.back().get();
}

CZrProfileEntry* ProfileLocate(const char* pszSection, const char* pszEntry)
{
    for (const auto& pSection : g_profileSections) {
        if (pSection->m_strName.CompareNoCase(pszSection) == 0)
            return pSection->Lookup(pszEntry);
    }
    g_profileSections.push_back(std::make_unique<CZrProfileSection>(pszSection));
    return g_profileSections.back()->Lookup(pszEntry);
}

int ProfileReadInt(const char* pszSection, const char* pszEntry, int nDefault)
{
    CZrProfileEntry* pEntry = ProfileLocate(pszSection, pszEntry);
    if (pEntry->m_kind == ZrProfileKind::None) {
        // Set before the value is known, so a default is cached like a stored value: if the
        // profile has none, a read with default 5 and a later one with default 9 both give 5.
        pEntry->m_kind = ZrProfileKind::Int;
        CWinApp* pApp = AfxGetApp();
        pEntry->m_nValue =
            pApp ? static_cast<int>(pApp->GetProfileInt(pszSection, pszEntry, nDefault)) : nDefault;
    }
    return pEntry->m_nValue;
}

void ProfileWriteInt(const char* pszSection, const char* pszEntry, int nValue)
{
    CZrProfileEntry* pEntry = ProfileLocate(pszSection, pszEntry);
    pEntry->m_nValue = nValue;
    pEntry->m_kind = ZrProfileKind::Int;
    pEntry->m_bChanged = TRUE;
}

CString ProfileReadString(const char* pszSection, const char* pszEntry)
{
    CZrProfileEntry* pEntry = ProfileLocate(pszSection, pszEntry);
    if (pEntry->m_kind == ZrProfileKind::None) {
        pEntry->m_kind = ZrProfileKind::Text;
        if (CWinApp* pApp = AfxGetApp())
            pEntry->m_strValue = pApp->GetProfileString(pszSection, pszEntry);
    }
    return pEntry->m_strValue;
}

void ProfileWriteString(const char* pszSection, const char* pszEntry, const char* pszValue)
{
    CZrProfileEntry* pEntry = ProfileLocate(pszSection, pszEntry);
    pEntry->m_strValue = pszValue;
    pEntry->m_kind = ZrProfileKind::Text;
    pEntry->m_bChanged = TRUE;
}

namespace {

void FlushEntry(CWinApp* pApp, const char* pszSection, const CZrProfileEntry& entry)
{
    CString text;
    switch (entry.m_kind) {
    case ZrProfileKind::Text:
        pApp->WriteProfileString(pszSection, entry.m_strName,
                                 entry.m_strValue.IsEmpty() ? nullptr
                                                            : entry.m_strValue.GetString());
        break;
    case ZrProfileKind::Int:
        pApp->WriteProfileInt(pszSection, entry.m_strName, entry.m_nValue);
        break;
    case ZrProfileKind::Float:
        // Six decimals are kept: 0.1f is written as "0.100000", and 0.0000001f as "0.000000".
        text.Format("%f", static_cast<double>(entry.m_fValue));
        pApp->WriteProfileString(pszSection, entry.m_strName, text);
        break;
    case ZrProfileKind::Double:
        text.Format("%f", entry.m_dValue);
        pApp->WriteProfileString(pszSection, entry.m_strName, text);
        break;
    case ZrProfileKind::Binary:
        if (entry.m_nDataSize != 0 && entry.m_pData)
            pApp->WriteProfileBinary(pszSection, entry.m_strName, entry.m_pData.get(),
                                     entry.m_nDataSize);
        else
            pApp->WriteProfileString(pszSection, entry.m_strName, nullptr);
        break;
    default:
        break;
    }
}

} // namespace

void ProfileFlush()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (const auto& pSection : g_profileSections) {
        for (const auto& pEntry : pSection->m_entries) {
            // Values that were only read are skipped, so cached defaults do not end up in the
            // profile.
            if (pEntry->m_bChanged)
                FlushEntry(pApp, pSection->m_strName, *pEntry);
        }
    }
}

void ProfileFreeAll()
{
    // This destroys the entries, so pointers from ProfileLocate dangle afterwards; the next read
    // of a value asks the profile again.
    g_profileSections.clear();
}
