#include "HostCommandLine.h"

#include <cstdio>

HostCommandLine ReadHostCommandLine(const char* pszCommandLine)
{
    HostCommandLine cmd;
    if (pszCommandLine)
        std::sscanf(pszCommandLine, "-h%8X -l%d -k%d -i%d", &cmd.hostWnd, &cmd.language,
                    &cmd.unusedK, &cmd.hostInstance);
    return cmd;
}

const char* LanguageDllName(int nLanguage)
{
    static const char* const LanguageDllNames[] = {
        "QAXORB600_ITA.DLL", "QAXORB600_FRA.DLL", "QAXORB600_GER.DLL",
        "QAXORB600_JAP.DLL", "QAXORB600_ESP.DLL",
        "QAXORB600", // the loader adds ".DLL"
    };
    const int count = static_cast<int>(sizeof(LanguageDllNames) / sizeof(LanguageDllNames[0]));
    return nLanguage >= 1 && nLanguage <= count ? LanguageDllNames[nLanguage - 1] : nullptr;
}
