#include "AfxString.h"

#include <windows.h>

#include <array>

namespace {

// The C runtime's multi-byte functions follow the same code page by default.
bool IsAnsiLeadByte(unsigned char ch)
{
    return ::IsDBCSLeadByte(ch) != FALSE;
}

// The system's lower case of each single byte of the active code page, as
// the combo box's own search folds them; a lead byte is no character alone.
unsigned char FoldAnsiLetter(unsigned char ch)
{
    static const std::array<unsigned char, 256> s_arrLower = [] {
        std::array<unsigned char, 256> arr{};
        for (int i = 0; i < 256; ++i) {
            char text[2] = {static_cast<char>(i), '\0'};
            if (i != 0 && !::IsDBCSLeadByte(static_cast<BYTE>(i)))
                ::CharLowerBuffA(text, 1);
            arr[static_cast<size_t>(i)] = static_cast<unsigned char>(text[0]);
        }
        return arr;
    }();
    return s_arrLower[ch];
}

} // namespace

AfxLeadByteTest AfxPlatformLeadByteTest()
{
    return IsAnsiLeadByte;
}

AfxCaseFold AfxPlatformCaseFold()
{
    return FoldAnsiLetter;
}
