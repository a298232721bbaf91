// Works the shell's folder browser as a user would, from a timer of this
// thread, while the code under test shows it and waits for it to close.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// What the user does in the browser, and what the driver saw there.
struct BrowserScript {
    std::string strWaitStatus; // status line to wait for first (the preselection)
    std::string strSelect;     // folder to choose before pressing; empty: none
    int nButton = IDOK;
    bool bPostQuit = false;  // a quit request arrives while the browser is open
    HWND hMainWnd = nullptr; // a window the browser should disable meanwhile

    bool bOpened = false;
    bool bPressed = false;
    bool bGaveUp = false; // the browser never showed the choice or never came
    bool bMainDisabled = false;
    bool bStatusSeen = false;
    DWORD dwThreadId = 0;
    std::string strStatus;
    std::string strTitle;
};

// Runs show(), which opens a browser owned by hOwnerWnd and returns once it
// has closed, answering the browser by the script.
void DriveFolderBrowser(HWND hOwnerWnd, BrowserScript& script, const std::function<void()>& show);

// Case and a final backslash aside, the same folder.
bool SameFolder(const std::string& a, const std::string& b);
std::string WithoutBackslash(std::string path);
