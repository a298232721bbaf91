/*
 * Turns the host's start-up text into a struct of numbers and maps a language number to a library
 * name.
 */
#include "HostCommandLine.h"

#include <cstdio>

CHostCommandLine ReadHostCommandLine(const char* pszCommandLine)
{
    CHostCommandLine cmd;
    if (pszCommandLine)
        std::sscanf(pszCommandLine, "-h%8X -l%d -k%d -i%d", &cmd.nHostWnd, &cmd.nLanguage,
                    &cmd.nUnusedK, &cmd.nHostInstance);
    return cmd;
}

const char* LanguageDllName(int nLanguage)
{
    static const char* const kLanguageDllNames[] = {
        "QAXORB600_ITA.DLL", "QAXORB600_FRA.DLL", "QAXORB600_GER.DLL",
        "QAXORB600_JAP.DLL", "QAXORB600_ESP.DLL",
        "QAXORB600", // the loader adds ".DLL"
    };
    const int count = static_cast<int>(sizeof(kLanguageDllNames) / sizeof(kLanguageDllNames[0]));
    // Index 1 picks the first name and 6 the last; 0 and 7 give null before the subtraction can
    // leave the table.
    return nLanguage >= 1 && nLanguage <= count ? kLanguageDllNames[nLanguage - 1] : nullptr;
}
