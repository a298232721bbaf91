// The command line the host starts the tool with: "-h%08X -l%d -k%d -i%d".
#pragma once

struct CHostCommandLine {
    unsigned int nHostWnd = 0; // host main window, 32-bit significant
    int nLanguage = 0;         // 1-based index into the language libraries
    int nUnusedK = 0;          // passed by the host, not used
    int nHostInstance = -1;    // which host, when several offer a slot
};

// Reads the fields in order with scanf's rules; reading stops at the first
// mismatch and every field not read keeps its default.
CHostCommandLine ReadHostCommandLine(const char* pszCommandLine);

// Library of a language index, or null for built-in resources (index 0 or
// below, or beyond the table).
const char* LanguageDllName(int nLanguage);
