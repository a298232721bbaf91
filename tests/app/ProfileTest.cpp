// Where the settings go, the resource tables and class registration, tested in
// this process or in a copy of it started from a private folder.

#include "app/ORB600App.h"
#include "resource.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int RunProfileProbe(const char* valueName);
int RunClassProbe(const char* pszOut);

namespace {

const char kProbeFile[] = "probe.txt";
const char kToolClass[] = "QAXORB600QAX";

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

namespace {

std::string s_strClassProbeOut;
bool s_bClassReported = false;

// The mask and colour bits of an icon: two loads of one resource compare
// equal, whatever their handles.
std::vector<char> IconBits(HICON hIcon)
{
    std::vector<char> bits;
    ICONINFO info = {};
    if (!hIcon || !::GetIconInfo(hIcon, &info))
        return bits;
    for (HBITMAP hbm : {info.hbmMask, info.hbmColor}) {
        BITMAP bm = {};
        if (hbm && ::GetObjectA(hbm, sizeof(bm), &bm)) {
            const size_t start = bits.size();
            bits.resize(start + static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
            ::GetBitmapBits(hbm, static_cast<LONG>(bits.size() - start), bits.data() + start);
        }
        if (hbm)
            ::DeleteObject(hbm);
    }
    return bits;
}

// Once the dialog shows: the window class as registered, beside the system
// dialog class it is made from; then the dialog is closed.
void CALLBACK ReportClass(HWND, UINT, UINT_PTR nID, DWORD)
{
    CWnd* pMain = AfxGetApp()->m_pMainWnd;
    HWND hDlg = pMain ? pMain->GetSafeHwnd() : nullptr;
    if (!hDlg || !::IsWindowVisible(hDlg))
        return;
    ::KillTimer(nullptr, nID);
    WNDCLASSA wc = {}, dialog = {};
    const BOOL bFound = ::GetClassInfoA(AfxGetApp()->m_hInstance, kToolClass, &wc);
    ::GetClassInfoA(nullptr, "#32770", &dialog);
    HICON hIcon128 = static_cast<HICON>(::LoadImageA(
        AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    const char* icon = !wc.hIcon                                  ? "none"
                       : IconBits(wc.hIcon) == IconBits(hIcon128) ? "128"
                                                                  : "other";
    if (hIcon128)
        ::DestroyIcon(hIcon128);
    char dialogClass[64] = "";
    ::GetClassNameA(hDlg, dialogClass, sizeof(dialogClass));
    std::ofstream out(s_strClassProbeOut);
    out << "class " << (bFound ? kToolClass : "missing") << "|styles +" << std::hex
        << (wc.style & ~dialog.style) << " -" << (dialog.style & ~wc.style) << std::dec
        << "|procedure " << (wc.lpfnWndProc == dialog.lpfnWndProc ? "#32770" : "other") << "|icon "
        << icon << "|background " << reinterpret_cast<INT_PTR>(wc.hbrBackground) << "|dialog "
        << dialogClass;
    s_bClassReported = static_cast<bool>(out);
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

} // namespace

// The tool's start-up in a copy of this program, started as the host starts
// the tool, with the tool's resources beside it.
int RunClassProbe(const char* pszOut)
{
    CORB600App app;
    app.InitHandles(::GetModuleHandleA(nullptr));
    CResourceScope exe("QAXORB600.exe");
    if (!exe.Loaded())
        return 2;
    s_strClassProbeOut = pszOut;
    ::SetTimer(nullptr, 0, 10, &ReportClass);
    app.InitInstance();
    return s_bClassReported ? 0 : 1;
}

// The class a template may name; neither template names one, so the dialog
// keeps the system's.
TEST(Resources, WindowClassOfTheTool)
{
    std::ostringstream expected;
    expected << "class " << kToolClass << "|styles +" << std::hex
             << (CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW) << " -0" << std::dec
             << "|procedure #32770|icon 128|background " << COLOR_WINDOW + 1 << "|dialog #32770";
    HostWindow host;
    for (int language : {0, 3}) {
        SCOPED_TRACE(language == 3 ? "German library" : "built-in resources");
        ScratchFolder folder;
        const std::string program = folder.Path() + "classprobe.exe";
        ::CopyFileA((BinFolder() + "startup_tests.exe").c_str(), program.c_str(), FALSE);
        folder.CopyFromBin("QAXORB600.exe");
        folder.CopyFromBin("QAXORB600_GER.DLL");
        const std::string out = folder.Path() + kProbeFile;
        ::SetEnvironmentVariableA("ORB_CLASS_PROBE", out.c_str());
        ToolProcess probe;
        const bool started = probe.Start(program, host.CommandLine(language));
        ::SetEnvironmentVariableA("ORB_CLASS_PROBE", nullptr);
        ASSERT_TRUE(started);
        DWORD code = 1;
        ASSERT_TRUE(probe.WaitForExit(kProgramWaitMs, &code)) << "the probe's dialog did not end";
        EXPECT_EQ(0u, code) << "1: the dialog never showed; 2: no tool resources beside the probe";
        EXPECT_EQ(expected.str(), ReadFile(out));
    }
}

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
        std::snprintf(base, sizeof(base), "orbprobe%lu", ::GetCurrentProcessId());
        std::snprintf(value, sizeof(value), "Probe%lu", ::GetCurrentProcessId());
        const std::string program = folder.Path() + base + ".exe";
        ::CopyFileA((BinFolder() + "startup_tests.exe").c_str(), program.c_str(), FALSE);
        if (c.hostLibrary)
            folder.CopyFromBin(c.hostLibrary, "QAXR.DLL");

        ToolProcess probe;
        ASSERT_TRUE(probe.Start(program, std::string("probe --profile-probe ") + value));
        DWORD code = 1;
        ASSERT_TRUE(probe.WaitForExit(kProgramWaitMs, &code));
        EXPECT_EQ(0u, code);
        const std::string reported = ReadFile(folder.Path() + kProbeFile);
        ::DeleteFileA((folder.Path() + kProbeFile).c_str());

        const char* key = "Software\\Tarnwell\\QAX4 Simulator\\ORB600Import";
        char windows[MAX_PATH];
        ::GetWindowsDirectoryA(windows, MAX_PATH);
        const std::string ini = std::string(windows) + "\\" + base + ".INI";
        char iniValue[64] = "";
        ::GetPrivateProfileStringA("ORB600Import", value, "<absent>", iniValue, sizeof(iniValue),
                                   ini.c_str());
        if (c.registry) {
            EXPECT_EQ("Tarnwell|QAX4 Simulator", reported);
            EXPECT_EQ("written", RegistryText(key, value));
            EXPECT_STREQ("<absent>", iniValue);
        } else {
            EXPECT_EQ(std::string("|") + base + ".INI", reported);
            EXPECT_STREQ("written", iniValue);
            EXPECT_EQ("<absent>", RegistryText(key, value));
        }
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
    const UINT ids[] = {202, 203, 207, 208, 209, 210, 211, 212, 213, 220, 240,
                        241, 242, 243, 244, 245, 246, 247, 248, 550, 551, 552,
                        553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563};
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
            EXPECT_NE(english[i], text.str());
        }
    }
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
