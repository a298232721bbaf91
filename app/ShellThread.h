// The folder picker: the shell's folder browser shown on a worker thread of
// its own while the main thread keeps dispatching its messages.
#pragma once

#include "ThinThread.h"
#include "framework/AfxString.h"
#include "ui/FolderPicker.h"

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <exception>

// Serves one browse request per wake-up; COM stays initialised between them.
class CShellThread : public CThinThread, public IFolderPicker {
public:
    // Starts the worker on the first request. The application's main window
    // is disabled while the browser is open; the main thread goes on
    // dispatching its messages. A browse that failed on the worker picks
    // nothing and is told of here.
    BOOL PickFolder(HWND hOwnerWnd, CString& strFolder) override;

    std::atomic<LONG> m_lBusy{0}; // 1 while the worker serves a request
    CString m_strPath;            // in: folder to preselect; out: the chosen folder
    BOOL m_bResult = FALSE;
    std::exception_ptr m_pError; // why the worker's browse failed, for the main thread to tell
    HWND m_hMainWnd = nullptr;   // the application's main window when started
    HWND m_hOwnerWnd = nullptr;
    UINT m_nTitleId = 0;

    // Request numbers: the main thread counts what it asked for, the worker
    // notes what it took up and what it finished, so neither event can be
    // missed however fast the worker is.
    std::atomic<LONG> m_lRequested{0};
    std::atomic<LONG> m_lTaken{0};
    std::atomic<LONG> m_lFinished{0};

protected:
    void OnThreadStart() override;
    void OnThreadWork() override;
    void OnThreadExit() override;

private:
    BOOL m_bComInitialized = FALSE;
};

// Wrapper of the shell's folder browser; one object per browse.
class CZrBrowseForFolder : public CObject {
public:
    CZrBrowseForFolder(HWND hOwnerWnd, const char* pszTitle);

    // TRUE when the user confirmed a file-system folder.
    BOOL Browse(const char* pszInitialFolder);
    CString GetPath() const { return CString(m_szPath); }

    // The caller sets the flags and may change the owner.
    BROWSEINFOA& Info() { return m_bi; }

    // For up to this long after it opened, until its preselection shows, the
    // browser selects that folder again: a choice made sooner may be undone.
    static constexpr DWORD kSettleLimitMs = 1000;

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(PCIDLIST_ABSOLUTE pidl);

    static int CALLBACK BrowseCallback(HWND hWnd, UINT message, LPARAM lParam, LPARAM lpData);
    // TRUE once the preselected folder is selected and in view in the
    // shown browser, or when it is time to stop trying.
    BOOL ShowPreselection();
    static void CALLBACK SettleTimer(HWND hWnd, UINT message, UINT_PTR nIDEvent, DWORD dwTime);

    CString m_strTitle;
    BROWSEINFOA m_bi; // points into this object
    char m_szPath[MAX_PATH];
    CString m_strInitialFolder;
    HWND m_hDialog = nullptr;  // the open browse dialog, null outside Browse
    DWORD m_dwInitialized = 0; // tick count when the browser told it was set up
};

// Dispatches the messages waiting in this thread's queue. A host command
// message with code 100 at the front is removed undispatched and ends the
// pass; a quit request is posted again so that the caller's loop still sees it.
void PumpWaitingMessages();
