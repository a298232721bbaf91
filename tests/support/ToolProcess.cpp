/*
 * Starts programs and waits for them or their windows while this thread's own windows keep
 * working, and offers the scratch folders and window queries the tests need around that. The waits
 * of ToolProcess run in slices of 20 ms: each looks at the process or the window, then lets
 * PumpFor dispatch messages. Start has to succeed first, as it sets the process handle and the
 * process id by which windows are found. A HostWindow supplies the handle that goes into a tool's
 * command line.
 */
#include "ToolProcess.h"

#include "framework/File.h"
#include "framework/FindHandle.h"

#include <cstdio>

namespace {

const char kHostClass[] = "ORBTestHostWnd";

// Dispatches this thread's messages for up to ms milliseconds; true as soon as hWait is signalled,
// false when the time is over. With a null hWait it is a plain pause that keeps windows alive.
bool PumpFor(DWORD ms, HANDLE hWait)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        // Unsigned subtraction gives the right span even when the tick count wraps to zero in
        // between.
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms)
            return false;
        DWORD n = hWait ? 1 : 0;
        DWORD r = ::MsgWaitForMultipleObjects(n, &hWait, FALSE, ms - elapsed, QS_ALLINPUT);
        // Without a handle WAIT_OBJECT_0 means that messages have arrived, so hWait has to be
        // tested as well.
        if (hWait && r == WAIT_OBJECT_0)
            return true;
        MSG msg;
        // The queue is emptied completely, because the wait above does not wake for messages that
        // were already there when the queue was last looked at.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

struct FindData {
    DWORD pid;
    HWND hFound;
};

DWORD ProcessOf(HWND hWnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

BOOL CALLBACK FindVisible(HWND hWnd, LPARAM lParam)
{
    FindData* p = reinterpret_cast<FindData*>(lParam);
    if (ProcessOf(hWnd) == p->pid && ::IsWindowVisible(hWnd)) {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::string BinFolder()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off; it is dropped, and the folder is then
    // empty: rfind gives npos, and npos + 1 is 0.
    std::string s(path, n < MAX_PATH ? n : 0);
    return s.substr(0, s.rfind('\\') + 1);
}

ScratchFolder::ScratchFolder(const char* pszParent)
{
    static LONG counter = 0;
    char temp[MAX_PATH];
    if (pszParent)
        ::lstrcpynA(temp, pszParent, MAX_PATH);
    else
        ::GetTempPathA(MAX_PATH, temp);
    char name[64];
    // The process id keeps test programs that run side by side apart, the counter the folders of
    // one program: process 1234 gets orbtest-1234-1, then orbtest-1234-2.
    std::snprintf(name, sizeof(name), "orbtest-%lu-%ld\\",
                  static_cast<unsigned long>(::GetCurrentProcessId()),
                  static_cast<long>(::InterlockedIncrement(&counter)));
    m_path = std::string(temp) + name;
    ::CreateDirectoryA(m_path.c_str(), nullptr);
}

// The folder must end with a backslash, since the pattern and the names are appended to it
// directly.
void RemoveFolderTree(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    CFindHandle find;
    if (find.First((folder + "*").c_str(), fd)) {
        do {
            std::string name = fd.cFileName;
            // Following these two would lead the recursion back into the same folder and up into
            // its parent.
            if (name == "." || name == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(folder + name + "\\");
            else
                ::DeleteFileA((folder + name).c_str());
        } while (find.Next(fd));
    }
    find.Close(); // an open search keeps its folder
    ::RemoveDirectoryA(folder.c_str());
}

ScratchFolder::~ScratchFolder()
{
    RemoveFolderTree(m_path);
}

// An existing file of the target name is overwritten.
void ScratchFolder::CopyFromBin(const char* name, const char* as) const
{
    ::CopyFileA((BinFolder() + name).c_str(), (m_path + (as ? as : name)).c_str(), FALSE);
}

std::string SubFolder(const ScratchFolder& scratch, const char* name)
{
    std::string path = scratch.Path() + name + "\\";
    ::CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

HostWindow::HostWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    ::RegisterClassA(&wc); // fails harmlessly when registered before
    m_hWnd = ::CreateWindowA(kHostClass, "Test host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, wc.hInstance, nullptr);
}

HostWindow::~HostWindow()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

std::string HostWindow::CommandLine(int language, int k, int instance) const
{
    char buf[64];
    // Window handles have 32 significant bits in 64-bit programs too, so eight hexadecimal digits
    // hold one.
    std::snprintf(buf, sizeof(buf), "-h%08X -l%d -k%d -i%d",
                  static_cast<unsigned>(HandleToULong(m_hWnd)), language, k, instance);
    return buf;
}

ToolProcess::~ToolProcess()
{
    // A wait of 0 only asks whether the process still runs. Termination is not complete when the
    // call returns, so the second wait gives the process time to let go of its files before a
    // scratch folder is removed.
    if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.Get(), 99);
        ::WaitForSingleObject(m_process.Get(), 10000);
    }
}

bool ToolProcess::Start(const std::string& program, const std::string& commandLine,
                        const char* currentDirectory, const char* outputFile)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    CFile out;
    if (outputFile) {
        // The program's standard output and error: inherited.
        if (!out.Create(outputFile, FILE_SHARE_READ) ||
            !::SetHandleInformation(out.Handle(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
            return false;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = out.Handle();
        si.hStdError = out.Handle();
    }
    // CreateProcess takes the command line as a writable buffer, so it gets a terminated copy.
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    PROCESS_INFORMATION pi = {};
    BOOL started = ::CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr,
                                    outputFile != nullptr, 0, nullptr, currentDirectory, &si, &pi);
    // Taken before Close, which may change the last error. The parent's handle can be closed here,
    // as a started program has inherited its own.
    DWORD error = ::GetLastError();
    out.Close();
    if (!started) {
        ::SetLastError(error); // the caller's to report
        return false;
    }
    CHandle thread(pi.hThread); // not needed
    m_process.Attach(pi.hProcess);
    m_dwProcessId = pi.dwProcessId;
    return true;
}

HWND ToolProcess::FindVisibleWindow() const
{
    FindData data = {m_dwProcessId, nullptr};
    ::EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&data));
    return data.hFound;
}

void ToolProcess::NoteWindows()
{
    HWND hWnd = FindVisibleWindow();
    // Compared with the last window only: A, B and then A again count as three.
    if (hWnd && (m_seen.empty() || m_seen.back() != hWnd))
        m_seen.push_back(hWnd);
}

// *pExitCode is written only when the process has ended. A time-out of 0 returns false without
// looking at the process.
bool ToolProcess::WaitForExit(DWORD timeoutMs, DWORD* pExitCode)
{
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        NoteWindows();
        if (PumpFor(20, m_process.Get())) {
            if (pExitCode)
                ::GetExitCodeProcess(m_process.Get(), pExitCode);
            return true;
        }
    }
    return false;
}

HWND ToolProcess::WaitForWindow(DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        if (HWND hWnd = FindVisibleWindow()) {
            // Counts the window also for a test that never calls WaitForExit.
            NoteWindows();
            return hWnd;
        }
        if (PumpFor(20, m_process.Get()))
            return nullptr; // ended without a window
    }
    return nullptr;
}

bool ToolProcess::WaitUntilGone(HWND hWnd, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
            return true;
        // With no handle to wait for, this pauses the full slice, and a window of this thread can
        // handle its closing meanwhile.
        PumpFor(20, nullptr);
    }
    return false;
}

std::string WindowText(HWND hWnd)
{
    // Stays empty for a window that has gone; a text longer than 511 characters is cut.
    char buf[512] = "";
    ::GetWindowTextA(hWnd, buf, sizeof(buf));
    return buf;
}

std::string ClassName(HWND hWnd)
{
    char buf[256] = "";
    ::GetClassNameA(hWnd, buf, sizeof(buf));
    return buf;
}

std::string NotInFront(HWND hWnd)
{
    // Active first: another program coming to the front in between takes
    // this thread's active window away, and is seen in front then.
    const HWND hActive = ::GetActiveWindow();
    const HWND hFront = ::GetForegroundWindow();
    const DWORD dwFront = ProcessOf(hFront); // none for a window that went
    // With another program in front nothing can be said about hWnd, so no fault is reported.
    if (dwFront && dwFront != ::GetCurrentProcessId())
        return "";
    const auto describe = [](HWND h) {
        char handle[32];
        std::snprintf(handle, sizeof(handle), "%p ", static_cast<void*>(h));
        return handle + ClassName(h) + " \"" + WindowText(h) + "\"";
    };
    std::string fault;
    // Nothing in front: another program's window that was there went; only
    // the active window tells then.
    if (hFront != hWnd && hFront)
        fault += "in front: " + describe(hFront) + "; ";
    if (hActive != hWnd)
        fault += "active: " + describe(hActive);
    return fault;
}

std::string MessageBoxText(HWND hBox)
{
    return WindowText(::GetDlgItem(hBox, 0xFFFF));
}

namespace {

struct OwnedData {
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK FindOwned(HWND hWnd, LPARAM lParam)
{
    OwnedData* p = reinterpret_cast<OwnedData*>(lParam);
    // #32770 is the system's class for dialogs, message boxes included. EnumWindows passes the
    // windows of all programs, hence the process check.
    if (ProcessOf(hWnd) == ::GetCurrentProcessId() && ClassName(hWnd) == "#32770" &&
        ::GetWindow(hWnd, GW_OWNER) == p->hOwner && ::IsWindowVisible(hWnd)) {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindOwnedDialog(HWND hOwner)
{
    OwnedData data = {hOwner, nullptr};
    ::EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&data));
    return data.hFound;
}
