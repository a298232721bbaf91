// Start-up as the host does it: real processes of the tool, started from
// private folders with a host window of this test process.

#include "app/ORB600App.h"
#include "resource.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const DWORD kTimeout = kProgramWaitMs;
const char kTool[] = "QAXORB600.exe";
const char kEnglishCaption[] = "ORB600 Import";
const char kGermanCaption[] = "ORB600-Import";
const char kAppName[] = "QAX4 ORB600";

// Closes whatever the tool shows and fails the test: a silent path showed something.
void ExpectSilentExit(ToolProcess& tool)
{
    // Starts as a failure, so the last check passes only if the wait stored a 0.
    DWORD code = 1;
    bool ended = tool.WaitForExit(kTimeout, &code);
    EXPECT_TRUE(ended) << "the tool shows something or hangs";
    EXPECT_EQ(0, tool.WindowsSeen());
    EXPECT_EQ(0u, code);
}

// Ends the dialog with Close and expects the process to end cleanly.
void CloseDialog(ToolProcess& tool, HWND hDlg)
{
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The command above is posted, not sent, so this process does not block in the tool's dialog
    // while it closes.
    DWORD code = 1;
    EXPECT_TRUE(tool.WaitForExit(kTimeout, &code));
    EXPECT_EQ(0u, code);
}

} // namespace

TEST(Startup, MalformedOrStaleCommandLinesEndSilently)
{
    ScratchFolder folder;
    folder.CopyFromBin(kTool);
    const std::string program = folder.Path() + kTool;
    HostWindow host;

    // The handle is kept beyond the life of its window, which gives a well-formed command line
    // that names a window no longer there.
    HWND hGone;
    {
        HostWindow stale;
        hGone = stale.Handle();
    }
    char staleLine[64];
    // Window handles have only 32 significant bits even in a 64-bit process, so eight hexadecimal
    // digits hold one: 0x1A0B2C becomes "-h001A0B2C".
    std::snprintf(staleLine, sizeof(staleLine), "-h%08X -l0 -k0 -i0",
                  static_cast<unsigned>(HandleToULong(hGone)));

    // The lines fail in different ways: no fields, a zero or unreadable handle, a window that is
    // gone, and a valid host line with something in front. The last two would open a dialog if the
    // tool skipped what comes before "-h".
    const std::string lines[] = {
        "",
        "garbage",
        "-h00000000 -l0 -k0 -i0",
        "-hXYZ",
        staleLine,
        // Started by hand: the program's path in front of a valid host line.
        "\"" + program + "\" " + host.CommandLine(),
        " " + host.CommandLine(),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE("command line: [" + line + "]");
        ToolProcess tool;
        ASSERT_TRUE(tool.Start(program, line));
        ExpectSilentExit(tool);
        // The live host is checked after every line, since a tool that disabled it and then quit
        // would leave it unusable.
        EXPECT_TRUE(::IsWindowEnabled(host.Handle()));
    }
}

TEST(Startup, DialogIsModalAndOwnedByTheHostWindow)
{
    ScratchFolder folder;
    folder.CopyFromBin(kTool);
    HostWindow host;
    ToolProcess tool;
    // Only -h: built-in language, no host-instance index.
    char line[32];
    std::snprintf(line, sizeof(line), "-h%08X",
                  static_cast<unsigned>(HandleToULong(host.Handle())));
    ASSERT_TRUE(tool.Start(folder.Path() + kTool, line));

    HWND hDlg = tool.WaitForWindow(kTimeout);
    ASSERT_NE(nullptr, hDlg);
    EXPECT_EQ(kEnglishCaption, WindowText(hDlg));
    // Modal here means two things across the process boundary: the host owns the dialog, and the
    // host is disabled while the dialog is open.
    EXPECT_EQ(host.Handle(), ::GetWindow(hDlg, GW_OWNER));
    EXPECT_FALSE(::IsWindowEnabled(host.Handle()));

    struct Control {
        int id;
        const char* className;
        const char* text;
        // The progress bar has to exist but stay hidden at start, while the notice about missing
        // measurements is already showing.
        bool visible;
    } controls[] = {
        {IDC_FOLDER_LABEL, "Static", "Folder:", true},
        {IDC_FOLDER, "ComboBox", "", true},
        {IDC_BROWSE, "Button", "&Browse...", true},
        {IDC_MEAS_LIST, "SysListView32", "", true},
        {IDC_PROGRESS, "msctls_progress32", "", false},
        {IDC_IMPORT, "Button", "&Import selected...", true},
        {IDC_IMPORT_RAW, "Button", "Import &Raw", true},
        {IDCANCEL, "Button", "Close", true},
        {IDC_EMPTY_NOTICE, "Static", "No valid measurements in selected folder!", true},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        HWND hCtl = ::GetDlgItem(hDlg, c.id);
        ASSERT_NE(nullptr, hCtl);
        // Windows ignores letter case in class names, so the comparison does too.
        EXPECT_STRCASEEQ(c.className, ClassName(hCtl).c_str());
        EXPECT_EQ(c.text, WindowText(hCtl));
        EXPECT_EQ(c.visible, ::IsWindowVisible(hCtl) != FALSE);
    }

    // Enter (IDOK) neither closes the dialog nor presses a button.
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The command was sent, not posted, so the dialog has finished handling it and these checks do
    // not race with it.
    EXPECT_TRUE(::IsWindowVisible(hDlg));
    EXPECT_FALSE(::IsWindowEnabled(host.Handle()));

    CloseDialog(tool, hDlg);
    // The process has ended by now, so the host must have been enabled again on the way out.
    EXPECT_TRUE(::IsWindowEnabled(host.Handle()));
}

TEST(Startup, CloseEscapeAndTheCloseCommandEndTheDialog)
{
    ScratchFolder folder;
    folder.CopyFromBin(kTool);
    HostWindow host;

    struct Way {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*close)(HWND hDlg);
    } ways[] = {
        {"Close button", [](HWND h) { ::PostMessageA(::GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); }},
        {"Escape key",
         [](HWND h) {
             // The key goes to a control, as it would from the keyboard, and is posted because a
             // dialog's message loop turns Escape into IDCANCEL only for messages it takes from
             // the queue. The last arguments are one repeat of scan code 1, with the two top bits
             // added for the release.
             HWND hFocus = ::GetDlgItem(h, IDC_FOLDER);
             ::PostMessageA(hFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             ::PostMessageA(hFocus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
        {"WM_CLOSE", [](HWND h) { ::PostMessageA(h, WM_CLOSE, 0, 0); }},
        {"system menu", [](HWND h) { ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way needs a process of its own, because each one ends the tool. The host is shared,
        // so it also has to be usable again for the next start.
        ToolProcess tool;
        ASSERT_TRUE(tool.Start(folder.Path() + kTool, host.CommandLine()));
        HWND hDlg = tool.WaitForWindow(kTimeout);
        ASSERT_NE(nullptr, hDlg);
        way.close(hDlg);
        DWORD code = 1;
        EXPECT_TRUE(tool.WaitForExit(kTimeout, &code));
        EXPECT_EQ(0u, code);
        EXPECT_TRUE(::IsWindowEnabled(host.Handle()));
    }
}

// Each case chooses a language index and places the German library, or leaves it out, then tells
// from the caption and the browse button which resources the tool took. A missing library costs a
// warning and falls back to English; an index outside the table falls back without one.
TEST(Startup, LanguageLibraries)
{
    struct Case {
        const char* name;
        int language;
        const char* libraryAs;       // the German library, copied beside the tool under this name
        bool libraryInCurrentFolder; // the German library, in the tool's current folder only
        const char* warning;         // expected message box text, or null for none
        // The two captions differ only by a blank or a hyphen, "ORB600 Import" and
        // "ORB600-Import", so the button text is compared as well.
        const char* caption;
        const char* browseText;
    } cases[] = {
        {"no language", 0, nullptr, false, nullptr, kEnglishCaption, "&Browse..."},
        {"negative index", -3, "QAXORB600_GER.DLL", false, nullptr, kEnglishCaption, "&Browse..."},
        {"beyond the table", 9, "QAXORB600_GER.DLL", false, nullptr, kEnglishCaption, "&Browse..."},
        {"Italian missing", 1, nullptr, false, "QAXORB600_ITA.DLL WARNING! Language DLL not found.",
         kEnglishCaption, "&Browse..."},
        {"entry 6 missing", 6, nullptr, false, "QAXORB600 WARNING! Language DLL not found.",
         kEnglishCaption, "&Browse..."},
        {"German", 3, "QAXORB600_GER.DLL", false, nullptr, kGermanCaption, "&Durchsuchen..."},
        {"entry 6 gets .DLL", 6, "QAXORB600.DLL", false, nullptr, kGermanCaption,
         "&Durchsuchen..."},
        {"not taken from the current folder", 3, nullptr, true,
         "QAXORB600_GER.DLL WARNING! Language DLL not found.", kEnglishCaption, "&Browse..."},
    };
    HostWindow host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps a library copied for one case from being found in the
        // next.
        ScratchFolder folder;
        folder.CopyFromBin(kTool);
        if (c.libraryAs)
            folder.CopyFromBin("QAXORB600_GER.DLL", c.libraryAs);
        // This folder is passed in every case, empty or not, so the tool's current folder is never
        // the one it was started from.
        ScratchFolder current;
        if (c.libraryInCurrentFolder)
            current.CopyFromBin("QAXORB600_GER.DLL");

        ToolProcess tool;
        ASSERT_TRUE(tool.Start(folder.Path() + kTool, host.CommandLine(c.language),
                               current.Path().c_str()));
        HWND hWnd = tool.WaitForWindow(kTimeout);
        ASSERT_NE(nullptr, hWnd);
        // The warning comes before the dialog, so the first window found is the message box, and
        // the dialog appears only after it is answered.
        if (c.warning) {
            EXPECT_EQ(kAppName, WindowText(hWnd));
            EXPECT_EQ(c.warning, MessageBoxText(hWnd));
            ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // Without this wait the next search could find the closing message box again and take
            // it for the dialog.
            ASSERT_TRUE(tool.WaitUntilGone(hWnd, kTimeout));
            hWnd = tool.WaitForWindow(kTimeout);
            ASSERT_NE(nullptr, hWnd);
        }
        EXPECT_EQ(c.caption, WindowText(hWnd));
        EXPECT_EQ(c.browseText, WindowText(::GetDlgItem(hWnd, IDC_BROWSE)));
        CloseDialog(tool, hWnd);
    }
}

// Both copies carry names that the tool looks for, the host resource library and the German
// library, so both load paths are tried. They may be opened for their resources, but their code
// must not run.
TEST(Startup, CodeInPlantedLibrariesNeverRuns)
{
    ScratchFolder folder;
    folder.CopyFromBin(kTool);
    folder.CopyFromBin("PlantedLibrary.dll", "QAXR.DLL");
    folder.CopyFromBin("PlantedLibrary.dll", "QAXORB600_GER.DLL");
    // The path reaches the library through the environment, which a child process inherits when it
    // starts. It is therefore set before Start and removed once the tool has ended.
    const std::string marker = folder.Path() + "planted-code-ran";
    ::SetEnvironmentVariableA("ORB_PLANTED_MARKER", marker.c_str());
    HostWindow host;

    ToolProcess tool;
    // Index 3 chooses QAXORB600_GER.DLL, one of the two planted names.
    ASSERT_TRUE(tool.Start(folder.Path() + kTool, host.CommandLine(3)));
    // The planted language library has no dialog template: nothing to show.
    EXPECT_TRUE(tool.WaitForExit(kTimeout));
    ::SetEnvironmentVariableA("ORB_PLANTED_MARKER", nullptr);
    // Invalid attributes mean that there is no marker file. The check comes after the process has
    // ended, so code running late, such as at unloading, would be noticed too.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(marker.c_str()));
}
