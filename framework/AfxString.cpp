#include "AfxString.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <mbstring.h>
#else
#include <cctype>
#endif

int CString::Compare(const char* psz) const
{
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(const char* psz) const
{
#ifdef _WIN32
    return _mbsicmp(reinterpret_cast<const unsigned char*>(m_str.c_str()),
                    reinterpret_cast<const unsigned char*>(psz ? psz : ""));
#else
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        int ca = std::tolower(*a), cb = std::tolower(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
#endif
}

int CString::Find(char ch, int nStart) const
{
    // The terminator is not a character of the text.
    if (ch == '\0' || nStart < 0 || nStart > GetLength())
        return -1;
    const char* base = m_str.c_str();
#ifdef _WIN32
    const unsigned char* p = _mbschr(reinterpret_cast<const unsigned char*>(base + nStart),
                                     static_cast<unsigned char>(ch));
    return p ? static_cast<int>(reinterpret_cast<const char*>(p) - base) : -1;
#else
    const char* p = std::strchr(base + nStart, ch);
    return p ? static_cast<int>(p - base) : -1;
#endif
}

int CString::ReverseFind(char ch) const
{
    if (ch == '\0')
        return -1;
    const char* base = m_str.c_str();
#ifdef _WIN32
    const unsigned char* p =
        _mbsrchr(reinterpret_cast<const unsigned char*>(base), static_cast<unsigned char>(ch));
    return p ? static_cast<int>(reinterpret_cast<const char*>(p) - base) : -1;
#else
    const char* p = std::strrchr(base, ch);
    return p ? static_cast<int>(p - base) : -1;
#endif
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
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
    if (nCount < 0 || nFirst >= GetLength())
        return CString();
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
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
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    m_str.assign(buf.data(), static_cast<size_t>(n));
}
