// The dialog's import run against the stand-in host: the host, small
// measurements to import, and what a run must leave behind.
#pragma once

#include "UiHarness.h"

#include <string>
#include <vector>

// One measurement with two rows, two time-history columns and a 1/1-octave
// spectrum of the given band count.
void WriteSmallMeas(const std::string& folder, const char* name, bool storeRaw, int bands = 1);

// The stand-in host in this program's folder, whose exchange area the dialog
// finds; it records every command.
class StandInHost {
public:
    explicit StandInHost(const std::string& options = "");
    ~StandInHost();
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    bool Running() const { return m_hWnd != nullptr; }
    // Command codes with what the host found: "26 ok", "20 ok", "4".
    std::vector<std::string> Commands() const;

private:
    ScratchFolder m_folder;
    std::string m_record;
    ToolProcess m_process;
    HWND m_hWnd = nullptr;
};

// The files of a hand-over left in the temporary folder.
std::vector<std::string> HandOverLeftovers();

void TickAll(HWND hList);

// Presses "&Import selected..."; the message boxes of the run, closed with OK.
// The progress bar is gone again whichever way the run ended.
std::vector<std::string> PressImport(HWND hDlg);
