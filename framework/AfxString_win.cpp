#include "AfxString.h"

#include <windows.h>

namespace {

// The C runtime's multi-byte functions follow the same code page by default.
bool IsAnsiLeadByte(unsigned char ch)
{
    return ::IsDBCSLeadByte(ch) != FALSE;
}

} // namespace

AfxLeadByteTest AfxPlatformLeadByteTest()
{
    return IsAnsiLeadByte;
}
