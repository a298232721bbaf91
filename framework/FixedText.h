// Text fields of fixed-size byte layouts.
#pragma once

#include <cstddef>
#include <cstring>

// Copies pszText up to its end, at most nMaxChars characters and never more
// than N - 1, and zeroes the rest of the field: the field always ends in a
// zero and holds nothing but zeros after its text, whatever it held before.
template <size_t N>
void CopyFixedText(char (&arrField)[N], const char* pszText, size_t nMaxChars = N - 1)
{
    static_assert(N > 0, "a field of at least one byte");
    const size_t nLimit = nMaxChars < N - 1 ? nMaxChars : N - 1;
    size_t nLength = 0;
    while (nLength < nLimit && pszText[nLength] != '\0')
        ++nLength;
    std::memcpy(arrField, pszText, nLength);
    std::memset(arrField + nLength, 0, N - nLength);
}
