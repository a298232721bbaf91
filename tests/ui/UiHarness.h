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

// The meter's operating modes, as its files number them.
enum class MeterMode { Vib = 0, HA = 1, WB = 2 };

// A meter file to write, each field named where a test sets it:
// MeterFile("b.orb6").StartTime(0).Mode(MeterMode::WB).Padding(30).
struct MeterFile {
    // Not explicit: a file that only has a name is written as {"a.orb6"}.
    MeterFile(const char* pszFileName) : pszName(pszFileName) {}
    MeterFile& StartTime(long long n)
    {
        nStartTime = n;
        return *this;
    }
    MeterFile& Serial(const char* psz)
    {
        pszSerial = psz;
        return *this;
    }
    MeterFile& Mode(MeterMode m)
    {
        mode = m;
        return *this;
    }
    MeterFile& StoreRaw()
    {
        bStoreRaw = true;
        return *this;
    }
    // Blanks after the text that set the file's size apart.
    MeterFile& Padding(int n)
    {
        nPadding = n;
        return *this;
    }

    const char* pszName;
    long long nStartTime = 1700000000;
    const char* pszSerial = "SN1";
    MeterMode mode = MeterMode::Vib;
    bool bStoreRaw = false;
    int nPadding = 0;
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

    // The opening of an import test: the dialog run on the folder, its last
    // folder, with the folder listed and every row ticked before body runs.
    INT_PTR RunImportDialog(CORB600MainDlg& dlg, const std::string& folder,
                            const std::function<void(HWND hDlg)>& body);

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
