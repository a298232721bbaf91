// A long session in one process: hundreds of imports and scans through the
// dialog, against the stand-in host. Whatever the tool takes for a
// measurement or a scan (handles, window and GDI objects, memory, temporary
// files) it must give back.

#include "UiHarness.h"
#include "framework/FindHandle.h"
#include "resource.h"
#include "tests/support/StandInHost.h"

#include <algorithm>
#include <cstdio>

namespace {

// What the process holds, read between rounds.
struct Figures {
    DWORD handles = 0;
    DWORD gdiObjects = 0;  // 0 where the system does not answer
    DWORD userObjects = 0; // the same
    int windows = 0;       // this thread's, children included
    SIZE_T privateBytes = 0;
    SIZE_T heapBytes = 0;
    int tempFiles = 0; // files, not folders, in the temporary folder
};

BOOL CALLBACK CountChild(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountWindow(HWND hWnd, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    ::EnumChildWindows(hWnd, CountChild, count);
    return TRUE;
}

int CountFiles(const std::string& folder)
{
    int n = 0;
    WIN32_FIND_DATAA fd;
    CFindHandle find;
    if (!find.First((folder + "*").c_str(), fd))
        return 0;
    do
        n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (find.Next(fd));
    return n;
}

// Wine answers GetProcessHandleCount with 0: there the handles that work
// are counted (handle values are multiples of 4, allocated from the lowest).
DWORD HandleCount()
{
    DWORD n = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &n) && n > 0)
        return n;
    for (UINT_PTR value = 4; value < 65536; value += 4) {
        DWORD flags;
        n += ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return n;
}

// The process's private bytes as Windows counts them: the committed pages of
// its own regions. (Wine's PagefileUsage is the resident memory of the whole
// Unix process, Wine's own side included: it grew by up to 4.3 MB over the
// long round while these regions and the heaps stayed as they were.)
SIZE_T PrivateBytes()
{
    SIZE_T bytes = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char* p = nullptr; ::VirtualQuery(p, &mbi, sizeof(mbi));
         p = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize)
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            bytes += mbi.RegionSize;
    return bytes;
}

// Bytes handed out and not yet given back, over every heap of the process:
// what the code holds, whatever the heaps keep committed around it.
SIZE_T HeapBytes()
{
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(::GetProcessHeaps(256, heaps), 256);
    SIZE_T bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        ::HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry = {};
        while (::HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        ::HeapUnlock(heaps[i]);
    }
    return bytes;
}

Figures ReadFigures(const std::string& tempFolder)
{
    Figures f;
    HANDLE hProcess = ::GetCurrentProcess();
    f.handles = HandleCount();
    f.gdiObjects = ::GetGuiResources(hProcess, GR_GDIOBJECTS);
    f.userObjects = ::GetGuiResources(hProcess, GR_USEROBJECTS);
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&f.windows));
    f.privateBytes = PrivateBytes();
    f.heapBytes = HeapBytes();
    f.tempFiles = CountFiles(tempFolder);
    return f;
}

void Print(const char* when, const Figures& f)
{
    std::printf("%-28s handles %4lu  GDI %4lu  USER %4lu  windows %3d  private %9.0f kB  "
                "heap %9.0f kB  temporary files %d\n",
                when, static_cast<unsigned long>(f.handles),
                static_cast<unsigned long>(f.gdiObjects), static_cast<unsigned long>(f.userObjects),
                f.windows, static_cast<double>(f.privateBytes) / 1024,
                static_cast<double>(f.heapBytes) / 1024, f.tempFiles);
    std::fflush(stdout);
}

// The temporary folder of this process and of the programs it starts, for
// the test's time: nothing else writes there.
class TempFolderScope {
public:
    explicit TempFolderScope(const std::string& folder)
    {
        for (const char* name : {"TMP", "TEMP"}) {
            char old[MAX_PATH] = "";
            ::GetEnvironmentVariableA(name, old, MAX_PATH);
            m_old.emplace_back(name, old);
            ::SetEnvironmentVariableA(name, folder.c_str());
        }
    }
    ~TempFolderScope()
    {
        for (const auto& [name, value] : m_old)
            ::SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
    }
    TempFolderScope(const TempFolderScope&) = delete;
    TempFolderScope& operator=(const TempFolderScope&) = delete;

private:
    std::vector<std::pair<const char*, std::string>> m_old;
};

int Count(const std::vector<std::string>& items, const std::string& item)
{
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

} // namespace

using DialogSoak = UiTest;

TEST_F(DialogSoak, HundredsOfImportsAndScansGiveBackWhatTheyTook)
{
    const int kImports = 300, kScanned = 500, kScans = 50;
    ScratchFolder scratch;
    const std::string importFolder = SubFolder(scratch, "IMPORT");
    const std::string scanFolder = SubFolder(scratch, "SCAN");
    const std::string tempFolder = SubFolder(scratch, "TEMP");
    // A three-axis signal of 64 samples beside every measurement to import.
    const std::string raw(3 * 64 * 4, '\x01');
    for (int i = 0; i < kImports; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "I%04d.orb6", i);
        WriteSmallMeas(importFolder, name, true);
        WriteFile(importFolder + std::string(name, 5) + ".raw", raw);
    }
    for (int i = 0; i < kScanned; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "S%04d.orb6", i);
        WriteSmallMeas(scanFolder, name, false);
    }
    SetRegText(kDialogSection, "LastFolder", scanFolder.c_str());

    TempFolderScope tempScope(tempFolder);
    StandInHost host;
    ASSERT_TRUE(host.Running());
    Figures first, last;
    CORB600MainDlg dlg(m_hHost, m_app.m_shellThread);
    RunDialog(dlg, [&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
        FirstScan(hDlg);
        Print("at the start", ReadFigures(tempFolder));
        // One round: the import folder dropped on the dialog, its first rows
        // imported, then the other folder dropped and listed again with F5.
        auto round = [&](int imports, int scans) {
            DropOn(hDlg, {importFolder});
            ASSERT_EQ(kImports, dlg.GetList().GetItemCount());
            for (int i = 0; i < imports; ++i)
                Tick(hList, i, true);
            std::vector<std::string> boxes = PressImport(hDlg);
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            DropOn(hDlg, {scanFolder});
            for (int i = 1; i < scans; ++i)
                PressF5(hList);
            ASSERT_EQ(kScanned, dlg.GetList().GetItemCount());
        };
        // The first round may fill caches for good: it lists as often as the
        // long one, as the heap settles only after many scans on worker threads.
        round(10, kScans);
        first = ReadFigures(tempFolder);
        Print("after a first round", first);
        // The first ten were handed over: the long round would ask first.
        ForgetHandOvers();
        round(kImports, kScans);
        last = ReadFigures(tempFolder);
        Print("after 300 imports, 50 scans", last);
    });

    const std::vector<std::string> commands = host.Commands();
    EXPECT_EQ(10 + kImports, Count(commands, "22")) << "measurements the host kept";
    EXPECT_EQ(3 * (10 + kImports), Count(commands, "20 ok")) << "signal axes the host took";
    EXPECT_EQ(0, Count(commands, "26 bad") + Count(commands, "20 bad"));

    // Margins far below one object or one measurement's worth per import or scan.
    EXPECT_EQ(0, first.tempFiles);
    EXPECT_EQ(0, last.tempFiles);
    EXPECT_LE(last.handles, first.handles + 5);
    EXPECT_LE(last.gdiObjects, first.gdiObjects + 5);
    EXPECT_LE(last.userObjects, first.userObjects + 5);
    EXPECT_EQ(first.windows, last.windows);
    // About 200 bytes and 3 kB per import.
    EXPECT_LE(last.heapBytes, first.heapBytes + 64 * 1024);
    EXPECT_LE(last.privateBytes, first.privateBytes + 1024 * 1024);
}
