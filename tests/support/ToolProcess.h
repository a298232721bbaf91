// Runs copies of the tool the way the host does, from private folders, with
// a host window of the test process.
#pragma once

#include "framework/Handle.h"

#include <windows.h>

#include <string>
#include <vector>

// How long a test waits for Wine to start or end a program, or to show its
// first window: on a busy machine that took over a minute now and then,
// whatever the program does. A program that is quicker is not waited for.
const DWORD kProgramWaitMs = 180000;

// Folder of the running test program, with its trailing backslash; the
// build puts every program and library there.
std::string BinFolder();

// Where tests put the folders they browse to with the shell's folder browser.
// Not the temporary folder: while other tests create and delete their folders
// there, the browser now and then fails to select one in it.
const char kBrowsedScratchParent[] = "C:\\";

// A new folder in the temporary folder, or in pszParent (with trailing
// backslash), removed with everything in it, subfolders too.
// Deletes the folder with everything in it.
void RemoveFolderTree(const std::string& folder);

class ScratchFolder {
public:
    explicit ScratchFolder(const char* pszParent = nullptr);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Copies a file of the build folder here, under another name if given.
    void CopyFromBin(const char* name, const char* as = nullptr) const;
    const std::string& Path() const { return m_path; } // with trailing backslash

private:
    std::string m_path;
};

// A folder made inside the scratch folder; ends with a backslash.
std::string SubFolder(const ScratchFolder& scratch, const char* name);

// A top-level window standing in for the host's main window.
class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    std::string CommandLine(int language = 0, int k = 0, int instance = 0) const;

private:
    HWND m_hWnd;
};

class ToolProcess {
public:
    ToolProcess() = default;
    ~ToolProcess(); // ends a tool that is still running
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // Starts the program with exactly the given command line; its standard
    // output and error go to outputFile when one is given.
    bool Start(const std::string& program, const std::string& commandLine,
               const char* currentDirectory = nullptr, const char* outputFile = nullptr);

    // Waits, dispatching this thread's messages, for the process to end; false
    // on time-out. Visible windows of the process seen meanwhile are counted.
    bool WaitForExit(DWORD timeoutMs, DWORD* pExitCode = nullptr);

    // The first visible top-level window of the process, or null on time-out.
    HWND WaitForWindow(DWORD timeoutMs);

    // Waits until the window has gone or is hidden.
    bool WaitUntilGone(HWND hWnd, DWORD timeoutMs);

    int WindowsSeen() const { return static_cast<int>(m_seen.size()); }

private:
    HWND FindVisibleWindow() const;
    void NoteWindows();

    CHandle m_process;
    DWORD m_dwProcessId = 0;
    std::vector<HWND> m_seen;
};

std::string WindowText(HWND hWnd);
std::string ClassName(HWND hWnd);
// Empty when hWnd is in front and the active window of this thread; else
// what is. Test programs run side by side on one desktop, and any of them may
// bring its own window to the front at any moment: while one does, what this
// program put in front cannot be seen, and that counts as in front.
std::string NotInFront(HWND hWnd);
// A visible dialog of this process owned by hOwner (a browser, a message
// box), whichever thread shows it; null when there is none.
HWND FindOwnedDialog(HWND hOwner);

// The text of a message box; its static text has the control id 0xFFFF.
std::string MessageBoxText(HWND hBox);
