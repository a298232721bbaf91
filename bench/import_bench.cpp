// Importing through the dialog against the same import without a window:
// the press of "&Import selected..." in the real dialog, and the shared
// import run with a reporter that shows nothing, on the same records and the
// same host. Windows build, run by bench/import.sh under Wine with the
// stand-in host of this folder running:  import_bench FOLDER [REPEATS]

#include "app/ORB600App.h"
#include "exchange/ZrExchangeClient.h"
#include "handover/ImportRun.h"
#include "resource.h"
#include "settings/ZrProfile.h"
#include "ui/ORB600MainDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Now()
{
    LARGE_INTEGER t, f;
    ::QueryPerformanceCounter(&t);
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

class CSilentReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override
    {
        std::fprintf(stderr, "message: %s\n", strText.GetString());
        ++m_nMessages;
    }
    int m_nMessages = 0;
};

struct Figures {
    int repeats = 5;
    int measurements = 0;
    double dialog = 1e9;   // best press of the button
    double headless = 1e9; // best run without a window
};

CORB600MainDlg* s_pDlg = nullptr;
Figures* s_pFigures = nullptr;

void Measure(HWND hDlg)
{
    Figures& f = *s_pFigures;
    ::SendMessageA(hDlg, WM_TIMER, 1, 0); // the first scan, now
    HWND hList = ::GetDlgItem(hDlg, IDC_MEAS_LIST);
    LVITEMA tick = {};
    tick.stateMask = LVIS_STATEIMAGEMASK;
    tick.state = INDEXTOSTATEIMAGEMASK(2);
    ::SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&tick));

    CORB600MainDlg& dlg = *s_pDlg;
    std::vector<int> checked;
    dlg.GetList().GetCheckedRecords(checked);
    f.measurements = static_cast<int>(checked.size());

    CORB600ImportRequest request;
    request.hClientWnd = hDlg;
    HWND hButton = ::GetDlgItem(hDlg, IDC_IMPORT);
    // Alternated, so a slow spell of the machine falls on both.
    for (int i = 0; i < f.repeats; ++i) {
        // Each press as the first: no question about what the last one handed over.
        dlg.m_handOvers = CORB600HandOvers();
        double t0 = Now();
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMPORT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(hButton));
        double t1 = Now();
        CSilentReporter reporter;
        ZrExchangeStatus status = ImportMeasurements(request, dlg.GetFolder(), checked, reporter);
        double t2 = Now();
        if (status != ZrExchangeStatus::Ok || reporter.m_nMessages) {
            std::fprintf(stderr, "the import failed (code %d): is the stand-in host running?\n",
                         static_cast<int>(status));
            f.measurements = 0;
            break;
        }
        f.dialog = std::min(f.dialog, t1 - t0);
        f.headless = std::min(f.headless, t2 - t1);
    }
}

void CALLBACK RunOnce(HWND, UINT, UINT_PTR nID, DWORD)
{
    HWND hDlg = s_pDlg->GetSafeHwnd();
    if (!hDlg || !::IsWindowVisible(hDlg))
        return;
    ::KillTimer(nullptr, nID);
    Measure(hDlg);
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_bench FOLDER [REPEATS]\n");
        return 2;
    }
    CORB600App app;
    app.InitHandles(::GetModuleHandleA(nullptr));
    // A profile of its own that is never written: nothing reaches the registry.
    app.SetRegistryKey("Tarnwell");
    app.m_strProfileName = "ORB600 import bench";
    ProfileWriteString("ORB600Import", "LastFolder", argv[1]);
    // Its hand-overs go to a record of its own, not the user's.
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string appData = std::string(szTemp) + "orb-import-bench";
    ::SetEnvironmentVariableA("APPDATA", appData.c_str());

    HWND hHost = ::CreateWindowA("STATIC", "import bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 900, 700, nullptr, nullptr, nullptr, nullptr);
    if (!hHost) {
        std::fprintf(stderr, "no window: is there a display?\n");
        return 1;
    }
    Figures figures;
    figures.repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    CORB600MainDlg dlg(hHost, app.m_shellThread);
    s_pDlg = &dlg;
    s_pFigures = &figures;
    app.m_pMainWnd = &dlg;
    ::SetTimer(nullptr, 0, 1, &RunOnce);
    dlg.DoModal();
    app.m_pMainWnd = nullptr;
    ProfileFreeAll();
    ::DestroyWindow(hHost);
    ::DeleteFileA((appData + "\\Tarnwell\\ORB600 Import\\HandOvers.txt").c_str());
    for (const char* pszFolder : {"\\Tarnwell\\ORB600 Import", "\\Tarnwell", ""})
        ::RemoveDirectoryA((appData + pszFolder).c_str());
    if (!figures.measurements)
        return 1;
    std::printf("%d measurements: dialog %.1f ms, without a window %.1f ms (best of %d)\n",
                figures.measurements, figures.dialog * 1000, figures.headless * 1000,
                figures.repeats);
    std::printf("dialog-import-ms %.1f\n", figures.dialog * 1000);
    return 0;
}
