/*
 * Turns a path into a fixed-length name: the prefix, then the 16 hex digits of a 64-bit hash over
 * the path's capitalised bytes.
 */
#include "PathLockName.h"

#include <windows.h>

#include <cstdint>
#include <string>

CString PathLockName(const char* pszPrefix, const CString& strPath)
{
    std::string upper = strPath.str();
    if (!upper.empty())
        ::CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    uint64_t nHash = 14695981039346656037ull; // FNV-1a
    for (const char ch : upper) {
        // Without the cast, a signed char from 0x80 up would sign-extend and flip the hash's upper
        // bytes.
        nHash ^= static_cast<unsigned char>(ch);
        nHash *= 1099511628211ull;
    }
    CString strName;
    strName.Format("%s%08lX%08lX", pszPrefix, static_cast<unsigned long>(nHash >> 32),
                   static_cast<unsigned long>(nHash & 0xFFFFFFFFu));
    return strName;
}
