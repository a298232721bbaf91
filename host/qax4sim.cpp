// qax4sim: a stand-in for the host application. It opens a main window,
// creates the exchange area of its own folder and offers slots in it, starts
// the import tool from that folder the way the host does, answers the tool's
// host commands and stays responsive while the tool runs.
//
//   qax4sim [-l LANGUAGE] [-k VALUE] [-i INSTANCE] [-x] [-n]
//           [-slot INDEX,NAME,DESCRIPTION]... [-deadslot INDEX,NAME,DESCRIPTION]...
//           [-reply CODE=WORD]... [-slow CODE=MS]... [-close CODE] [-record FILE]
//           [-save FOLDER]
//
// -x        ends the stand-in when the tool has ended; its exit code is then the tool's.
// -n        does not start the tool (clients are started by someone else).
// -slot     offers a slot served by the main window; without any -slot or
//           -deadslot, slot 0 is offered to "QAORB600".
// -deadslot offers a slot that names a window which no longer exists.
// -reply    answers command CODE with the reply WORD (status in the low byte,
//           a signed value above it; C notation, e.g. 0x102 or -256). Every
//           other command is answered with 0; "-reply 5=N" refuses attaches.
// -slow     answers command CODE only MS milliseconds after it came (and was
//           recorded), as a busy host does.
// -close    destroys the main window while handling command CODE.
// -record   appends a line per command received: code, slot, the slot's
//           client tag and client name at that moment, separated by tabs.
//           The hand-over commands add a fifth field saying what was taken:
//           26 "file ok rows=R channels=C name=NAME" or "file bad: REASON",
//           20 "signal ok samples=N max=M start=S" or "signal bad: REASON",
//           22 "kept NAME" or "kept nothing" (no valid file since the last 26).
// -save     keeps copies of the handed-over files in FOLDER: NNN-NAME.hst at
//           26 and NNN-X.sig, NNN-Y.sig, NNN-Z.sig at the 20s that follow;
//           NNN counts the measurements from 001.

#include "HandOverCheck.h"
#include "HostArea.h"
#include "exchange/ZrExchangeClient.h"
#include "framework/Handle.h"
#include "framework/WinApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char kClassName[] = "QAX4SimMainWnd";

struct CSlotOffer {
    int nIndex = 0;
    std::string strName;
    std::string strDescription;
    bool bDead = false;
};

struct COptions {
    int nLanguage = 0;
    int nK = 0;
    int nInstance = 0;
    bool bExitWithTool = false;
    bool bStartTool = true;
    std::vector<CSlotOffer> arrSlots;
    std::map<int, int32_t> mapReplies;
    std::map<int, DWORD> mapDelays; // ms
    int nCloseAt = -1;
    std::string strRecordFile;
    std::string strSaveFolder;
};

bool ReadSlot(const char* pszText, bool bDead, CSlotOffer& offer)
{
    std::string s(pszText);
    size_t a = s.find(',');
    size_t b = a == std::string::npos ? a : s.find(',', a + 1);
    if (b == std::string::npos)
        return false;
    offer.nIndex = std::atoi(s.substr(0, a).c_str());
    offer.strName = s.substr(a + 1, b - a - 1);
    offer.strDescription = s.substr(b + 1);
    offer.bDead = bDead;
    return offer.nIndex >= 0 && offer.nIndex < kExchangeSlotCount;
}

COptions ReadOptions(int argc, char** argv)
{
    COptions opt;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        CSlotOffer offer;
        if (!std::strcmp(argv[i], "-l") && hasValue)
            opt.nLanguage = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-k") && hasValue)
            opt.nK = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-i") && hasValue)
            opt.nInstance = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-x"))
            opt.bExitWithTool = true;
        else if (!std::strcmp(argv[i], "-n"))
            opt.bStartTool = false;
        else if ((!std::strcmp(argv[i], "-slot") || !std::strcmp(argv[i], "-deadslot")) &&
                 hasValue) {
            bool dead = !std::strcmp(argv[i], "-deadslot");
            if (ReadSlot(argv[++i], dead, offer))
                opt.arrSlots.push_back(offer);
        } else if (!std::strcmp(argv[i], "-reply") && hasValue) {
            char* end = nullptr;
            long code = std::strtol(argv[++i], &end, 0);
            if (*end == '=')
                opt.mapReplies[static_cast<int>(code)] =
                    static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(end + 1, nullptr, 0)));
        } else if (!std::strcmp(argv[i], "-slow") && hasValue) {
            char* end = nullptr;
            const long code = std::strtol(argv[++i], &end, 10);
            if (*end == '=')
                opt.mapDelays[static_cast<int>(code)] = std::strtoul(end + 1, nullptr, 10);
        } else if (!std::strcmp(argv[i], "-close") && hasValue)
            opt.nCloseAt = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-record") && hasValue)
            opt.strRecordFile = argv[++i];
        else if (!std::strcmp(argv[i], "-save") && hasValue)
            opt.strSaveFolder = argv[++i];
    }
    if (opt.arrSlots.empty()) {
        CSlotOffer offer;
        offer.strName = "QAORB600";
        offer.strDescription = "QAX4 stand-in host";
        opt.arrSlots.push_back(offer);
    }
    return opt;
}

std::string g_strStatus = "Starting the import tool...";
HWND g_hMainWnd = nullptr;
COptions g_options;
CQaxHostArea g_area;
bool g_arrAttached[kExchangeSlotCount] = {};
CHandOverCheck g_handOver;

void SetStatus(HWND hWnd, const std::string& strText);

void Record(int nCode, int nSlot, const CQaxHostArea::CClientInfo& client, std::string strDetail)
{
    if (g_options.strRecordFile.empty())
        return;
    // Texts from the file must not split the line or its fields.
    for (char& c : strDetail)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    if (FILE* f = std::fopen(g_options.strRecordFile.c_str(), "a")) {
        std::fprintf(f, "%d\t%d\t%08lX\t%s%s%s\n", nCode, nSlot,
                     static_cast<unsigned long>(client.dwTag), client.strName.GetString(),
                     strDetail.empty() ? "" : "\t", strDetail.c_str());
        std::fclose(f);
    }
}

// The files of a hand-over exist only while their command is handled.
std::string TakeHandOver(int nCode, int nSlot)
{
    switch (nCode) {
    case HOSTCMD_FILE_FIRST:
        return g_handOver.OnFileFirst(nSlot);
    case HOSTCMD_RAW_AXIS:
        return g_handOver.OnRawAxis(nSlot);
    case HOSTCMD_FILE_LAST:
        return g_handOver.OnFileLast(nSlot);
    case HOSTCMD_ABORT:
        g_handOver.OnAbort(nSlot);
        break;
    }
    return std::string();
}

// Answered synchronously: the client waits inside SendMessage and may use
// its hand-over files only until this returns.
LRESULT OnHostCommand(HWND hWnd, int nCode, int nSlot)
{
    CQaxHostArea::CClientInfo client = g_area.ReadClient(nSlot);
    Record(nCode, nSlot, client, TakeHandOver(nCode, nSlot));
    auto delay = g_options.mapDelays.find(nCode);
    if (delay != g_options.mapDelays.end())
        ::Sleep(delay->second);

    auto it = g_options.mapReplies.find(nCode);
    LRESULT reply = it != g_options.mapReplies.end() ? it->second : 0;
    bool inTable = nSlot >= 0 && nSlot < kExchangeSlotCount;
    if (inTable && nCode == HOSTCMD_ATTACH)
        g_arrAttached[nSlot] = (reply & 0xFF) == 0;
    else if (inTable && nCode == HOSTCMD_DETACH)
        g_arrAttached[nSlot] = false;

    char text[160];
    std::snprintf(text, sizeof(text),
                  "Host command %d from slot %d (client \"%s\"), answered 0x%lX.", nCode, nSlot,
                  client.strName.GetString(), static_cast<unsigned long>(reply));
    SetStatus(hWnd, text);

    if (nCode == g_options.nCloseAt)
        ::DestroyWindow(hWnd);
    return reply;
}

// The area of this program's folder, with the slots asked for.
bool OfferSlots(HINSTANCE hInstance, HWND hWnd)
{
    if (!g_area.Create(AfxGetModuleBaseName().GetString()))
        return false;
    for (const CSlotOffer& offer : g_options.arrSlots) {
        HWND hServer = hWnd;
        if (offer.bDead) {
            hServer = ::CreateWindowA(kClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      hInstance, nullptr);
            ::DestroyWindow(hServer);
        }
        g_area.OfferSlot(offer.nIndex, offer.strName.c_str(), offer.strDescription.c_str(),
                         hServer);
    }
    return true;
}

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
        ::DrawTextA(hdc, g_strStatus.c_str(), -1, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    case UWM_HOST_COMMAND:
        return OnHostCommand(hWnd, static_cast<int>(wParam), static_cast<int>(lParam));
    case WM_DESTROY:
        // Only the main window quits; the stand-in for a dead slot does not.
        if (hWnd == g_hMainWnd)
            ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

void SetStatus(HWND hWnd, const std::string& strText)
{
    g_strStatus = strText;
    ::InvalidateRect(hWnd, nullptr, TRUE);
}

// Starts the tool with the bare host command line: no program name in front.
// The tool's process handle is kept in hTool.
bool StartTool(HWND hWnd, const COptions& options, std::string& strCommandLine, CHandle& hTool)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "-h%08X -l%d -k%d -i%d",
                  static_cast<unsigned>(HandleToULong(hWnd)), options.nLanguage, options.nK,
                  options.nInstance);
    strCommandLine = buf;
    std::string app = AfxGetModuleFolder().str() + "QAXORB600.exe";

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(app.c_str(), buf, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CHandle thread(pi.hThread);
    hTool.Attach(pi.hProcess);
    return true;
}

HWND CreateMainWindow(HINSTANCE hInstance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc))
        return nullptr;
    return ::CreateWindowA(kClassName, "QAX4 (stand-in host)", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 900, 600, nullptr, nullptr, hInstance, nullptr);
}

// Starts the tool unless told otherwise; the status line says how it went.
void StartToolAndTell(HWND hWnd, bool bAreaReady, const COptions& opt, CHandle& hTool)
{
    std::string commandLine;
    if (!bAreaReady) {
        SetStatus(hWnd, "The exchange area could not be created.");
    } else if (!opt.bStartTool) {
        SetStatus(hWnd, "Waiting for clients of exchange area " +
                            std::string(g_area.m_strAreaName.GetString()) + ".");
    } else if (!StartTool(hWnd, opt, commandLine, hTool)) {
        SetStatus(hWnd, "The import tool QAXORB600.exe could not be started from " +
                            AfxGetModuleFolder().str());
    } else {
        SetStatus(hWnd, "Import tool running, started with: " + commandLine);
    }
}

// The tool's modal dialog disables the window and sends it messages: they
// are dispatched while the tool runs. The exit code is the tool's when the
// host ends with it.
int RunUntilQuit(HWND hWnd, CHandle& hTool, const COptions& opt)
{
    DWORD toolExit = 0;
    for (;;) {
        const HANDLE handles[] = {hTool.Get()};
        DWORD r = ::MsgWaitForMultipleObjects(hTool ? 1 : 0, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (hTool && r == WAIT_OBJECT_0) {
            ::GetExitCodeProcess(hTool.Get(), &toolExit);
            hTool.Close();
            char text[96];
            std::snprintf(text, sizeof(text), "Import tool ended with exit code %lu.",
                          static_cast<unsigned long>(toolExit));
            SetStatus(hWnd, text);
            if (opt.bExitWithTool)
                ::DestroyWindow(hWnd);
            continue;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return opt.bExitWithTool ? static_cast<int>(toolExit) : 0;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    g_options = ReadOptions(__argc, __argv);
    g_handOver.SetSaveFolder(g_options.strSaveFolder);

    HWND hWnd = CreateMainWindow(hInstance);
    if (!hWnd)
        return 1;
    g_hMainWnd = hWnd;
    // The area is ready before the window shows: a visible window tells
    // whoever waits for this host that clients may attach.
    const bool bAreaReady = OfferSlots(hInstance, hWnd);
    ::ShowWindow(hWnd, nCmdShow);
    ::UpdateWindow(hWnd);
    CHandle hTool;
    StartToolAndTell(hWnd, bAreaReady, g_options, hTool);
    return RunUntilQuit(hWnd, hTool, g_options);
}
