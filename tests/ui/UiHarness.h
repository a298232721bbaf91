// Runs the import dialog in this process against a private settings profile
// and small meter folders written by the test.
#pragma once

#include "app/ORB600App.h"
#include "tests/support/BoxCloser.h"
#include "tests/support/MeterJson.h"
#include "tests/support/StandInHost.h"
#include "tests/support/ToolProcess.h"
#include "ui/ORB600MainDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The dialog's section of the settings, as the tool names it.
constexpr char kDialogSection[] = "ORB600Import";

struct MeterFile {
    const char* name;
    long long startTime = 1700000000;
    const char* serial = "SN1";
    int mode = 0; // 0 Vib, 1 HA, 2 WB
    int storeRaw = 0;
    int padding = 0; // blanks that set the file size apart
};

void WriteMeas(const std::string& folder, const MeterFile& meas);

// The tool's application object with a registry profile of this test alone,
// removed at the end.
class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string SectionKey(const char* section) const;
    void SetRegText(const char* section, const char* name, const char* value);
    void SetRegInt(const char* section, const char* name, DWORD value);
    // "<absent>" when the value is not there or of another type.
    std::string RegText(const char* section, const char* name) const;
    // -1 when the value is not there or of another type.
    long long RegInt(const char* section, const char* name) const;

    // The exit steps of the tool: the settings reach the registry here.
    void ExitTool();
    // Nothing handed over before: a case that imports again starts afresh.
    void ForgetHandOvers() const;

    CORB600App m_app;
    HWND m_hHost = nullptr; // visible stand-in for the host's main window
    // The test's own application-data folder: what one test hands over is
    // no other test's "imported before".
    ScratchFolder m_appData;
    std::string m_previousAppData;
};

// Runs the dialog modally; body runs inside its modal loop once it exists,
// then the dialog is closed with Close unless body ended it.
INT_PTR RunDialog(CORB600MainDlg& dlg, const std::function<void(HWND hDlg)>& body);

// The first scan now instead of after its timer.
void FirstScan(HWND hDlg);
// Dispatches this thread's messages until done() or the time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
// Dispatches what this thread's queue holds now and what handling it posts:
// shows that something did not happen, without waiting a fixed time.
void PumpQueuedMessages();

// Drops the paths on the dialog as the shell hands them over.
void DropOn(HWND hDlg, const std::vector<std::string>& paths);
// The shell's block of dropped paths, freed by whoever receives it.
HDROP DropBlock(const std::vector<std::string>& paths);
// F5 pressed where the focus is, handled before this returns.
void PressF5(HWND hFocus);
// A key pressed where the focus is, handled before this returns.
void PostKey(HWND hFocus, UINT vk);

// Ticks or clears the check box of a list row; of every row for item -1.
void Tick(HWND hList, int item, bool ticked);
void TickAll(HWND hList);
// Presses "&Import selected..."; the message boxes of the run, closed with OK.
// The progress bar is gone again whichever way the run ended.
std::vector<std::string> PressImport(HWND hDlg);
// Display texts of a list column, top to bottom.
std::vector<std::string> ColumnTexts(HWND hList, int column);
std::vector<std::string> ComboItems(HWND hCombo);
std::string Upper(std::string s);
RECT ChildRect(HWND hDlg, int id);
