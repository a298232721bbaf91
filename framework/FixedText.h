// Text fields of fixed-size byte layouts.
#pragma once

#include <cstddef>
#include <cstring>

// Copies pszText up to its end, at most nMaxChars characters and never more
// than nFieldSize - 1, and zeroes the rest of the field: the field always
// ends in a zero and holds nothing but zeros after its text, whatever it held
// before. A field of no bytes is left alone.
inline void CopyFixedText(char* pField, size_t nFieldSize, const char* pszText, size_t nMaxChars)
{
    if (nFieldSize == 0)
        return;
    const size_t nLimit = nMaxChars < nFieldSize - 1 ? nMaxChars : nFieldSize - 1;
    size_t nLength = 0;
    while (nLength < nLimit && pszText[nLength] != '\0')
        ++nLength;
    std::memcpy(pField, pszText, nLength);
    std::memset(pField + nLength, 0, nFieldSize - nLength);
}

template <size_t N>
void CopyFixedText(char (&arrField)[N], const char* pszText, size_t nMaxChars = N - 1)
{
    CopyFixedText(arrField, N, pszText, nMaxChars);
}
