// CORB600App: start-up from the host's command line and the exit steps.
#pragma once

#include "app/ShellThread.h"
#include "framework/AfxWin.h"

class CORB600App : public CWinApp {
public:
    CORB600App();

    BOOL InitInstance() override; // always FALSE: the dialog is the whole run
    int ExitInstance() override;

    // Points the profile at the registry when the host's resource library
    // names one; otherwise the private INI profile stays.
    void InitRegistryKey();

    HMODULE m_hLanguageDll = nullptr; // owned; image resource, no code runs
    HWND m_hHostWnd = nullptr;
    int m_nHostInstance = -1;
    CShellThread m_shellThread; // the dialog's folder picker
    BOOL m_bWndClassRegistered = FALSE;
    CString m_strWndClassName;

private:
    void LoadLanguage(int nLanguage);
    BOOL RegisterWndClass();
};
