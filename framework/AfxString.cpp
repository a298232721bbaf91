/*
 * Implements searching, comparing, cutting and formatting over a std::string of bytes. Find,
 * ReverseFind and CompareNoCase walk the text from its start with CharSize, which relies on a
 * process-wide lead-byte test; CompareNoCase also uses a process-wide case fold. Both can be
 * swapped at run time, and the setters return the old function so that a caller can put it back.
 * Lengths and positions count bytes, not characters.
 */
#include "AfxString.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The static inside the function is set up on first use, so static objects of other files can
// already use CString. The atomic lets one thread swap the test while others read it.
std::atomic<AfxLeadByteTest>& LeadByteTest()
{
    static std::atomic<AfxLeadByteTest> s_pfnIsLead{AfxPlatformLeadByteTest()};
    return s_pfnIsLead;
}

// 2 for a lead byte with its trail byte, else 1.
int CharSize(const char* p, AfxLeadByteTest pfnIsLead)
{
    // A lead byte right before the terminator counts as one byte, so a step cannot jump past the
    // end.
    if (!pfnIsLead || p[0] == '\0' || p[1] == '\0')
        return 1;
    return pfnIsLead(static_cast<unsigned char>(p[0])) ? 2 : 1;
}

std::atomic<AfxCaseFold>& CaseFold()
{
    static std::atomic<AfxCaseFold> s_pfnFold{AfxPlatformCaseFold()};
    return s_pfnFold;
}

} // namespace

unsigned char AfxFoldAscii(unsigned char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

AfxCaseFold AfxGetCaseFold()
{
    return CaseFold().load();
}

AfxCaseFold AfxSetCaseFold(AfxCaseFold pfn)
{
    return CaseFold().exchange(pfn);
}

AfxLeadByteTest AfxGetLeadByteTest()
{
    return LeadByteTest().load();
}

AfxLeadByteTest AfxSetLeadByteTest(AfxLeadByteTest pfn)
{
    return LeadByteTest().exchange(pfn);
}

int CString::Compare(const char* psz) const
{
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(const char* psz) const
{
    // Test and fold are read once, so a swap during the loop cannot mix two rules in one
    // comparison.
    AfxLeadByteTest pfnIsLead = AfxGetLeadByteTest();
    AfxCaseFold pfnFold = AfxGetCaseFold();
    const char* a = m_str.c_str();
    const char* b = psz ? psz : "";
    // While the bytes agree both texts are at the same character boundary,
    // so a's character size holds for b's up to the first difference.
    for (;;) {
        int n = CharSize(a, pfnIsLead);
        for (int i = 0; i < n; ++i) {
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[i]);
            // A trail byte can have the value of a letter, such as 0x41. Folding it would make
            // different characters equal.
            if (n == 1) {
                ca = pfnFold(ca);
                cb = pfnFold(cb);
            }
            // The bytes are unsigned, so values from 0x80 on sort after ASCII. If one text ends
            // first, its zero differs here and the loop reads no further.
            if (ca != cb)
                return ca < cb ? -1 : 1;
            if (ca == '\0')
                return 0;
        }
        a += n;
        b += n;
    }
}

int CString::Find(char ch, int nStart) const
{
    // The terminator is not a character of the text.
    if (ch == '\0' || nStart < 0 || nStart > GetLength())
        return -1;
    AfxLeadByteTest pfnIsLead = AfxGetLeadByteTest();
    const char* base = m_str.c_str();
    // Stepping from the start keeps nStart inside a double-byte character
    // from reading its trail byte as a character.
    for (const char* p = base; *p; p += CharSize(p, pfnIsLead)) {
        // The size test turns away a lead byte whose value happens to equal ch.
        if (*p == ch && p - base >= nStart && CharSize(p, pfnIsLead) == 1)
            return static_cast<int>(p - base);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    if (ch == '\0')
        return -1;
    AfxLeadByteTest pfnIsLead = AfxGetLeadByteTest();
    const char* base = m_str.c_str();
    // Backwards, a byte cannot tell whether it is a trail byte: step forwards.
    int nLast = -1;
    for (const char* p = base; *p; p += CharSize(p, pfnIsLead)) {
        if (*p == ch && CharSize(p, pfnIsLead) == 1)
            nLast = static_cast<int>(p - base);
    }
    return nLast;
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    // substr clips the count: Left(10) of a 3-byte text is the whole text.
    return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    // substr throws for a start beyond the end, so such a start returns an empty text here.
    if (nCount < 0 || nFirst >= GetLength())
        return CString();
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // Without this return the unsigned subtraction below would wrap round for a count above the
    // length.
    if (nCount >= GetLength())
        return *this;
    return CString(m_str.substr(m_str.size() - static_cast<size_t>(nCount)));
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    // The text is built apart from m_str, so an argument may point into this same string.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    m_str.assign(buf.data(), static_cast<size_t>(n));
}

CString WithTrailingBackslash(const CString& strFolder)
{
    // For an empty folder both values are -1; the test for nLast >= 0 keeps that from counting as
    // a match, and the result is a lone backslash.
    const int nLast = strFolder.ReverseFind('\\');
    if (nLast >= 0 && nLast == strFolder.GetLength() - 1)
        return strFolder;
    return strFolder + "\\";
}
