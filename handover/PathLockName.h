// Names of named mutexes that stand for a file or folder.
#pragma once

#include "framework/AfxString.h"

// The prefix and a hash of the path in capitals: a mutex name takes no
// backslash, and spellings of one path that differ in letter case must meet
// at one mutex.
CString PathLockName(const char* pszPrefix, const CString& strPath);
