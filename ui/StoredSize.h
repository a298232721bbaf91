// The dialog's size, kept for the next start in its settings section
// ("Width", "Height").
#pragma once

#include "framework/AfxWin.h"

// The size of the last session, never smaller than the template's, centred.
void RestoreWindowSize(CWnd& wnd, const char* pszSection);
void StoreWindowSize(const CWnd& wnd, const char* pszSection);
