#include "AfxString.h"

// Text on the native build is taken as single-byte.
AfxLeadByteTest AfxPlatformLeadByteTest()
{
    return nullptr;
}

// The native build has no ANSI code page: only ASCII letters fold.
AfxCaseFold AfxPlatformCaseFold()
{
    return AfxFoldAscii;
}
