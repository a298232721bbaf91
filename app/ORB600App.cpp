/*
 * Runs the tool from start to exit around one modal dialog. InitInstance picks the profile, reads
 * the host's command line, loads the language library, registers the window class and shows the
 * dialog; a missing host window or a failed registration ends it before the dialog appears.
 * ExitInstance releases what was set up, starting with the folder picker's thread, and uses the
 * members filled on the way in to tell what there is to release.
 */
#include "ORB600App.h"

#include "app/HostCommandLine.h"
#include "res/resource.h"
#include "settings/ZrProfile.h"
#include "ui/ORB600MainDlg.h"

namespace {
const int kProfileNameString = 2021; // in the host's resource library
}

CORB600App::CORB600App() : CWinApp("QAX4 ORB600") {}

void CORB600App::InitRegistryKey()
{
    HMODULE hHostRes = AfxLoadResourceLibrary("QAXR.DLL");
    if (!hHostRes)
        return;
    CString strName = AfxLoadString(hHostRes, kProfileNameString);
    if (!strName.IsEmpty()) {
        SetRegistryKey("Tarnwell");
        m_strProfileName = strName;
    }
    ::FreeLibrary(hHostRes);
}

BOOL CORB600App::InitInstance()
{
    InitRegistryKey();

    m_strWndClassName.Format("%s%s", "QAXORB600", "QAX");

    CHostCommandLine cmd = ReadHostCommandLine(::GetCommandLineA());
    m_hHostWnd = static_cast<HWND>(ULongToHandle(cmd.nHostWnd));
    m_nHostInstance = cmd.nHostInstance;
    if (!::IsWindow(m_hHostWnd))
        return FALSE;

    // Comes before the window class and the dialog: RegisterWndClass loads its icon through the
    // current resource handle, which this call may switch.
    LoadLanguage(cmd.nLanguage);

    if (!RegisterWndClass())
        return FALSE;
    m_bWndClassRegistered = TRUE;

    CORB600MainDlg dlg(m_hHostWnd, m_shellThread, m_nHostInstance);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

void CORB600App::LoadLanguage(int nLanguage)
{
    const char* pszName = LanguageDllName(nLanguage);
    if (!pszName)
        return;
    m_hLanguageDll = AfxLoadResourceLibrary(pszName);
    if (m_hLanguageDll) {
        AfxSetResourceHandle(m_hLanguageDll);
        return;
    }
    AfxMessageBox(CString(pszName) + " WARNING! Language DLL not found.");
}

BOOL CORB600App::RegisterWndClass()
{
    // The system dialog class with an icon and background of our own, so
    // that a language library's template may name it.
    WNDCLASSA wc;
    if (!::GetClassInfoA(nullptr, "#32770", &wc))
        return FALSE;
    wc.style |= CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = m_hInstance;
    wc.hIcon =
        static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                        IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    // Win32 takes a system colour here as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = m_strWndClassName;
    return AfxRegisterClass(&wc);
}

int CORB600App::ExitInstance()
{
    // The worker goes first: its pass loads the browser's title with AfxLoadString, so it must not
    // outlive the language library.
    m_shellThread.Stop();
    if (m_hLanguageDll) {
        AfxSetResourceHandle(m_hInstance);
        ::FreeLibrary(m_hLanguageDll);
        m_hLanguageDll = nullptr;
    }
    if (m_bWndClassRegistered) {
        ::UnregisterClassA(m_strWndClassName, m_hInstance);
        m_bWndClassRegistered = FALSE;
    }
    ProfileFlush();
    ProfileFreeAll();
    return CWinApp::ExitInstance();
}
