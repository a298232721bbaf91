// The stand-in host, qax4sim, started from the folder that holds it: the
// programs of that folder, and the tool's code in a test process started
// from it, find its exchange area. It records every command it receives.
#pragma once

#include "ToolProcess.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class StandInHost {
public:
    // Started at once with the options in this program's folder, where the
    // tool's code in this process finds it; its record in a scratch folder
    // of its own. Running() tells whether it came up.
    explicit StandInHost(const std::string& options = "");
    // Not started yet: from folder (with its trailing backslash), which holds
    // qax4sim.exe, recording into recordFile.
    StandInHost(const std::string& folder, const std::string& recordFile);
    ~StandInHost(); // closes it and waits for it to end
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    // Starts it with the options (it never starts the tool) and waits until
    // its window, and with it its area, is there.
    bool Start(const std::string& options);
    bool Running() const { return m_hWnd != nullptr; }
    HWND Window() const { return m_hWnd; }
    bool WaitForExit();

    const std::string& RecordFile() const { return m_recordFile; }
    // Command codes with what the host found: "26 ok", "20 ok", "4"; of
    // every slot, or of the one at that index.
    std::vector<std::string> Commands(int nSlot = -1) const;
    // The names of the measurements the host kept, in the order it kept them.
    std::vector<std::string> KeptNames(int nSlot = -1) const;

private:
    std::unique_ptr<ScratchFolder> m_pRecordFolder; // the first form's
    std::string m_folder;
    std::string m_recordFile;
    ToolProcess m_process;
    HWND m_hWnd = nullptr;
};

// The files of a hand-over left in the temporary folder.
std::vector<std::string> HandOverLeftovers();
