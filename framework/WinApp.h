// CWinApp: the application object, its profile and its resource module.
#pragma once

#include "AfxString.h"
#include "Object.h"

#include <windows.h>

#include <exception>

class CWnd;

class CWinApp : public CObject {
public:
    explicit CWinApp(const char* pszAppName);
    ~CWinApp() override;

    // Overridables
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    // Takes the module handle and the executable's base name; the private
    // profile is named after the executable until SetRegistryKey is called.
    void InitHandles(HINSTANCE hInstance);

    // Profile: HKEY_CURRENT_USER\Software\<key>\<profile>\<section> when a
    // registry key is set, otherwise the private INI file m_strProfileName.
    void SetRegistryKey(const char* pszCompany);
    UINT GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault);
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault = nullptr);
    BOOL WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue);
    // A null value deletes the entry.
    BOOL WriteProfileString(const char* pszSection, const char* pszEntry, const char* pszValue);
    // REG_BINARY in the registry; two hexadecimal digits a byte in the INI file.
    BOOL WriteProfileBinary(const char* pszSection, const char* pszEntry, const BYTE* pData,
                            UINT nBytes);

    HINSTANCE m_hInstance = nullptr;
    CString m_strAppName;     // caption of every message box
    CString m_strExeName;     // executable file name without folder and extension
    CString m_strRegistryKey; // company key; empty: private INI profile
    CString m_strProfileName;
    CWnd* m_pMainWnd = nullptr; // not owned

private:
    HKEY OpenSectionKey(const char* pszSection, bool bCreate, bool bWrite = false);
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hResource);

// String nID of the string table of the current resource module, or of
// hModule; empty when there is none.
CString AfxLoadString(UINT nID);
CString AfxLoadString(HINSTANCE hModule, UINT nID);

int AfxMessageBox(const char* pszText, UINT nType = MB_OK | MB_ICONEXCLAMATION);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK | MB_ICONEXCLAMATION);

// String nIDS with each "%1" to "%9" replaced by the insert of that number;
// an insert past nString, and every other "%", is kept as it stands.
void AfxFormatStrings(CString& rString, UINT nIDS, const char* const* rglpsz, int nString);
void AfxFormatString1(CString& rString, UINT nIDS, const char* lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, const char* lpsz1, const char* lpsz2);

// Shows the framework's standard message for an error that ended an operation.
void AfxReportException(const std::exception& e);

// Registers a window class unless one of that name exists already.
BOOL AfxRegisterClass(WNDCLASSA* pWndClass);

// Loads a resource-only library as an image resource, so that no code in it
// runs, from the executable's folder or else the system folder, never from
// the current directory. A name without extension gets ".DLL".
HMODULE AfxLoadResourceLibrary(const char* pszName);

// The running program's folder with its trailing backslash, and its file
// name without folder and extension.
CString AfxGetModuleFolder();
CString AfxGetModuleBaseName();

// The program's entry: InitHandles, InitInstance and ExitInstance of the one
// application object.
int AfxWinMain(HINSTANCE hInstance);
