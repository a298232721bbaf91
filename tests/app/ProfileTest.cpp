// Where the settings go, the resource tables and class registration, tested in
// this process or in a copy of it started from a private folder.

#include "app/ORB600App.h"
#include "resource.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

int RunProfileProbe(const char* valueName);

namespace {

const char kProbeFile[] = "probe.txt";

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which then fails the caller's
    // comparison.
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

std::string RegistryText(const char* key, const char* name)
{
    // Only a string value that fits these 256 bytes is returned; a missing key, another type or a
    // longer text all come back as "<absent>".
    char buf[256] = "";
    DWORD size = sizeof(buf);
    if (::RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return "<absent>";
    return buf;
}

} // namespace

// The probe: what a copy of this program reports when started with
// --profile-probe from a folder with or without a host resource library.
int RunProfileProbe(const char* valueName)
{
    CORB600App app;
    app.InitHandles(::GetModuleHandleA(nullptr));
    app.InitRegistryKey();
    app.WriteProfileString("ORB600Import", valueName, "written");
    // The report goes beside the running copy, which is the scratch folder where the parent test
    // looks for it.
    std::ofstream out(BinFolder() + kProbeFile);
    out << app.m_strRegistryKey.GetString() << "|" << app.m_strProfileName.GetString();
    // The stream's state becomes the exit code, so a report that could not be opened or written
    // shows as 1.
    return out ? 0 : 1;
}

// Each case starts a renamed copy of this program in its own folder and then looks in both
// possible places, the registry and the INI file, for the value the copy wrote.
TEST(Profile, LocationFollowsTheHostResourceLibrary)
{
    struct Case {
        const char* name;
        const char* hostLibrary; // copied beside the program as QAXR.DLL
        bool registry;
    } cases[] = {
        {"no host library", nullptr, false},
        {"host library", "QAXR.DLL", true},
        {"empty profile name", "QAXR_EMPTY.DLL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        char base[64], value[64];
        // The process id keeps runs apart. The program's base name also decides the INI name:
        // process 1234 starts orbprobe1234.exe and expects orbprobe1234.INI.
        std::snprintf(base, sizeof(base), "orbprobe%lu", ::GetCurrentProcessId());
        std::snprintf(value, sizeof(value), "Probe%lu", ::GetCurrentProcessId());
        const std::string program = folder.Path() + base + ".exe";
        ::CopyFileA((BinFolder() + "startup_tests.exe").c_str(), program.c_str(), FALSE);
        if (c.hostLibrary)
            folder.CopyFromBin(c.hostLibrary, "QAXR.DLL");

        ToolProcess probe;
        // The leading "probe" takes the place of argv[0], so main sees three arguments with
        // --profile-probe as argv[1].
        ASSERT_TRUE(probe.Start(program, std::string("probe --profile-probe ") + value));
        // Starts as a failure, so the check below passes only if an exit code of 0 was really
        // delivered.
        DWORD code = 1;
        ASSERT_TRUE(probe.WaitForExit(30000, &code));
        EXPECT_EQ(0u, code);
        const std::string reported = ReadFile(folder.Path() + kProbeFile);
        ::DeleteFileA((folder.Path() + kProbeFile).c_str());

        const char* key = "Software\\Tarnwell\\QAX4 Simulator\\ORB600Import";
        char windows[MAX_PATH];
        ::GetWindowsDirectoryA(windows, MAX_PATH);
        // An INI name without a path refers to the Windows folder, so the file is looked for there
        // and not beside the program.
        const std::string ini = std::string(windows) + "\\" + base + ".INI";
        char iniValue[64] = "";
        ::GetPrivateProfileStringA("ORB600Import", value, "<absent>", iniValue, sizeof(iniValue),
                                   ini.c_str());
        // The value has to be in one place and absent from the other; checking only the expected
        // place would miss a double write.
        if (c.registry) {
            EXPECT_EQ("Tarnwell|QAX4 Simulator", reported);
            EXPECT_EQ("written", RegistryText(key, value));
            EXPECT_STREQ("<absent>", iniValue);
        } else {
            // Without a registry key the part before the bar is empty, as in "|orbprobe1234.INI".
            EXPECT_EQ(std::string("|") + base + ".INI", reported);
            EXPECT_STREQ("written", iniValue);
            EXPECT_EQ("<absent>", RegistryText(key, value));
        }
        // Cleaning up covers both places whatever the case expected, so a misplaced value does not
        // outlive the test. Only the value is deleted; the registry key stays.
        HKEY hKey;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
            ::RegDeleteValueA(hKey, value);
            ::RegCloseKey(hKey);
        }
        ::DeleteFileA(ini.c_str());
    }
}

// Every string is there in both languages, and the German library has its own.
TEST(Resources, EveryStringInBothLanguages)
{
    const UINT ids[] = {202, 203, 207, 208, 209, 210, 211, 212, 213, 220, 550, 551,
                        552, 553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563};
    // The English texts are copied out because the tool's resources are in use only inside the
    // next block; the German library then takes their place.
    std::string english[sizeof(ids) / sizeof(ids[0])];
    {
        CResourceScope exe("QAXORB600.exe");
        ASSERT_TRUE(exe.Loaded());
        for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i) {
            english[i] = AfxLoadString(ids[i]).str();
            EXPECT_FALSE(english[i].empty()) << ids[i];
        }
    }
    CResourceScope german("QAXORB600_GER.DLL");
    ASSERT_TRUE(german.Loaded());
    for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i) {
        SCOPED_TRACE(ids[i]);
        CString text = AfxLoadString(ids[i]);
        EXPECT_FALSE(text.IsEmpty());
        // Name and S/N read the same in both languages.
        if (ids[i] != 208 && ids[i] != 210) {
            // Equal texts would mean that the German library lacks its own translation or that the
            // English resources are still being read.
            EXPECT_NE(english[i], text.str());
        }
    }
    // The German library is still in use here. Find gives -1 when the character is absent, so 0 or
    // more means the text has a percent sign.
    EXPECT_GE(AfxLoadString(550).Find('%'), 0);
}

TEST(Resources, SortArrowsAndIconLoad)
{
    CResourceScope exe("QAXORB600.exe");
    ASSERT_TRUE(exe.Loaded());
    for (UINT id : {IDB_SORT_DOWN, IDB_SORT_UP}) {
        SCOPED_TRACE(id);
        // Width and height 0 without a default-size flag load the bitmap at its own size, so the
        // 14 by 14 check measures the resource itself.
        HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageA(
            AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        ASSERT_NE(nullptr, hBitmap);
        BITMAP bm;
        ASSERT_TRUE(::GetObjectA(hBitmap, sizeof(bm), &bm));
        EXPECT_EQ(14, bm.bmWidth);
        EXPECT_EQ(14, bm.bmHeight);
        ::DeleteObject(hBitmap);
    }
    // Here 32 by 32 is a requested size to which Windows scales the icon, so only loading is
    // checked.
    HICON hIcon = static_cast<HICON>(::LoadImageA(
        AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(nullptr, hIcon);
    if (hIcon)
        ::DestroyIcon(hIcon);
}

TEST(Framework, RegisterClassSucceedsForAnExistingClassAndReportsFailure)
{
    WNDCLASSA wc;
    // The system's dialog class supplies a filled-in structure; its instance and name are replaced
    // so that the registration is this program's own.
    ASSERT_TRUE(::GetClassInfoA(nullptr, "#32770", &wc));
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "ORBTestDialogClass";
    EXPECT_TRUE(AfxRegisterClass(&wc));
    EXPECT_TRUE(AfxRegisterClass(&wc)); // already there
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);

    wc.lpszClassName = "ORBTestBrokenClass";
    // A negative count of extra bytes makes Windows refuse the class. The name is new, so the
    // failure cannot be taken for a class that already exists.
    wc.cbWndExtra = -1;
    EXPECT_FALSE(AfxRegisterClass(&wc));
}
