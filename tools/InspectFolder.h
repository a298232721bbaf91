// What the inspector's commands share: the folder scan as the dialog reads a
// folder, and what it finds put into lines of text.
#pragma once

#include "meas/FolderScan.h"

#include <string>

// Why the list leaves an entry out, in words; empty for an accepted entry.
CString SkipReason(const CORB600ScanEntry& entry);

// The text with tabs, line ends and other control characters escaped.
std::string Escaped(const CString& strText);

// A folder or file named on the command line, as the core names it.
CString PathArgument(const char* pszPath);

// Scans the folder named on the command line and prints a line for each file
// the list leaves out; null, with a message, when the folder cannot be listed.
std::unique_ptr<CORB600Folder> ScanFolderArgument(const char* pszFolder);

// The index of the record of that file name in any letter case; -1 when
// there is none.
int FindRecord(const CORB600Folder& folder, const char* pszFileName);
