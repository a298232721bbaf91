// CString: narrow text of the active code page.
#pragma once

#include <cstdarg>
#include <string>

// Whether a byte opens a double-byte character: the next byte is its trail
// byte, whatever its value, unless the text ends there.
using AfxLeadByteTest = bool (*)(unsigned char ch);

// The test CString's character operations step with; null: every character
// is one byte. It starts as AfxPlatformLeadByteTest().
AfxLeadByteTest AfxGetLeadByteTest();
// Returns the test it replaces.
AfxLeadByteTest AfxSetLeadByteTest(AfxLeadByteTest pfn);
// The active ANSI code page's test on Windows (AfxString_win.cpp); null
// elsewhere (AfxString_posix.cpp).
AfxLeadByteTest AfxPlatformLeadByteTest();

// The lower case of a single-byte character, as case-insensitive comparisons
// fold it.
using AfxCaseFold = unsigned char (*)(unsigned char ch);

// The fold CString's comparisons use. It starts as AfxPlatformCaseFold().
AfxCaseFold AfxGetCaseFold();
// Returns the fold it replaces.
AfxCaseFold AfxSetCaseFold(AfxCaseFold pfn);
// The letters of the active ANSI code page as the system lowers them on
// Windows (AfxString_win.cpp); ASCII letters elsewhere (AfxString_posix.cpp).
AfxCaseFold AfxPlatformCaseFold();
// A to Z only.
unsigned char AfxFoldAscii(unsigned char ch);

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength) : m_str(pch, nLength > 0 ? nLength : 0) {}
    CString(const std::string& str) : m_str(str) {}

    // Attributes
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    char GetAt(int nIndex) const { return m_str.at(static_cast<size_t>(nIndex)); }

    // Operations
    void Empty() { m_str.clear(); }
    CString& operator=(const char* psz)
    {
        m_str = psz ? psz : "";
        return *this;
    }
    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }

    int Compare(const char* psz) const;
    // Folds single-byte letters with AfxGetCaseFold(), then compares bytes;
    // a double-byte character, trail byte included, compares byte for byte.
    int CompareNoCase(const char* psz) const;

    // Finds a one-byte character and steps over double-byte ones, so a trail
    // byte equal to '\\' or '.' is never taken for one. -1 when absent.
    int Find(char ch, int nStart = 0) const;
    int ReverseFind(char ch) const;

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    void Format(const char* pszFormat, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* pszFormat, va_list args);

private:
    std::string m_str;
};

inline CString operator+(const CString& a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}
inline CString operator+(const CString& a, const char* b)
{
    CString s(a);
    s += b;
    return s;
}
inline CString operator+(const char* a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}
inline bool operator==(const CString& a, const CString& b)
{
    return a.str() == b.str();
}
inline bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(const char* a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
inline bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}

// The folder with a backslash at its end, added unless it ends in one (a
// double-byte character's trail byte does not count).
CString WithTrailingBackslash(const CString& strFolder);
