#include "AfxString.h"

// Text on the native build is taken as single-byte.
AfxLeadByteTest AfxPlatformLeadByteTest()
{
    return nullptr;
}
