// qax4sim: a stand-in for the host application. It opens a main window,
// starts the import tool from its own folder the way the host does and stays
// responsive while the tool runs.
//
//   qax4sim [-l LANGUAGE] [-k VALUE] [-i INSTANCE] [-x]
//
// -x ends the stand-in when the tool has ended; its exit code is then the tool's.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kClassName[] = "QAX4SimMainWnd";

struct Options {
    int language = 0;
    int k = 0;
    int instance = 0;
    bool exitWithTool = false;
};

Options ReadOptions(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "-l") && hasValue)
            opt.language = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-k") && hasValue)
            opt.k = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-i") && hasValue)
            opt.instance = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-x"))
            opt.exitWithTool = true;
    }
    return opt;
}

std::string OwnFolder()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n < MAX_PATH ? n : 0);
    return s.substr(0, s.rfind('\\') + 1);
}

std::string g_status = "Starting the import tool...";

LRESULT CALLBACK MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(hWnd, &ps);
        RECT rc;
        ::GetClientRect(hWnd, &rc);
        ::InflateRect(&rc, -12, -12);
        ::SetBkMode(hdc, TRANSPARENT);
        ::DrawTextA(hdc, g_status.c_str(), -1, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

void SetStatus(HWND hWnd, const std::string& text)
{
    g_status = text;
    ::InvalidateRect(hWnd, nullptr, TRUE);
}

// Starts the tool with the bare host command line: no program name in front.
HANDLE StartTool(HWND hWnd, const Options& opt, std::string& commandLine)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "-h%08X -l%d -k%d -i%d",
                  static_cast<unsigned>(HandleToULong(hWnd)), opt.language, opt.k, opt.instance);
    commandLine = buf;
    std::string app = OwnFolder() + "QAXORB600.exe";

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(app.c_str(), buf, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi))
        return nullptr;
    ::CloseHandle(pi.hThread);
    return pi.hProcess;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    Options opt = ReadOptions(__argc, __argv);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc))
        return 1;
    HWND hWnd = ::CreateWindowA(kClassName, "QAX4 (stand-in host)", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 900, 600, nullptr, nullptr,
                                hInstance, nullptr);
    if (!hWnd)
        return 1;
    ::ShowWindow(hWnd, nCmdShow);
    ::UpdateWindow(hWnd);

    std::string commandLine;
    HANDLE hTool = StartTool(hWnd, opt, commandLine);
    if (!hTool) {
        SetStatus(hWnd, "The import tool QAXORB600.exe could not be started from " + OwnFolder());
    } else {
        SetStatus(hWnd, "Import tool running, started with: " + commandLine);
    }

    // The tool's modal dialog disables this window and sends it messages:
    // keep dispatching while waiting for the tool to end.
    DWORD toolExit = 0;
    for (;;) {
        DWORD n = hTool ? 1 : 0;
        DWORD r = ::MsgWaitForMultipleObjects(n, &hTool, FALSE, INFINITE, QS_ALLINPUT);
        if (hTool && r == WAIT_OBJECT_0) {
            ::GetExitCodeProcess(hTool, &toolExit);
            ::CloseHandle(hTool);
            hTool = nullptr;
            char text[96];
            std::snprintf(text, sizeof(text), "Import tool ended with exit code %lu.",
                          static_cast<unsigned long>(toolExit));
            SetStatus(hWnd, text);
            if (opt.exitWithTool)
                ::DestroyWindow(hWnd);
            continue;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (hTool)
                    ::CloseHandle(hTool);
                return opt.exitWithTool ? static_cast<int>(toolExit) : 0;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}
