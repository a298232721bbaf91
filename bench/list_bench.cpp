// The measurement list with many records: how long filling and sorting the
// list takes against the folder scan that read the same records. Windows
// build, run under Wine with a display:  list_bench FOLDER [REPEATS]

#include "meas/FolderScan.h"
#include "ui/ORB600FileListCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class CSilentSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry&) override {}
};

// The list's parent: a window of ours, so the list's notifications come back
// to it as in the dialog.
class CParentWnd : public CWnd {};

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: list_bench FOLDER [REPEATS]\n");
        return 2;
    }
    const CString folder = argv[1];
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    CWinApp app("list bench");
    app.InitHandles(::GetModuleHandleA(nullptr));

    CParentWnd parent;
    RECT rc = {0, 0, 900, 600};
    if (!parent.CreateEx(0, AfxDefaultWndClass(), "list bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         rc, nullptr, 0)) {
        std::fprintf(stderr, "no window: is there a display?\n");
        return 1;
    }
    RECT rcList = {0, 0, 880, 560};
    CORB600FileListCtrl list;
    list.CreateEx(0, WC_LISTVIEWA, "",
                  WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, rcList,
                  parent.GetSafeHwnd(), 1108);
    list.InitColumns();

    // The list holds the folder's records, as after the dialog's scan.
    CProgressCtrl noProgress;
    list.ScanFolder(noProgress, folder);

    double bestScan = 1e9, bestFill = 1e9;
    size_t records = 0;
    for (int i = 0; i < repeats; ++i) {
        CORB600JsonArray arr;
        CSilentSink sink;
        CORB600FolderScan scan(ZrPlatformFileSystem());
        LARGE_INTEGER t0, t1, t2, t3;
        ::QueryPerformanceCounter(&t0);
        scan.Scan(folder, arr, sink);
        ::QueryPerformanceCounter(&t1);
        records = arr.size();

        ::QueryPerformanceCounter(&t2);
        list.FillList();
        list.UpdateWindow(); // the visible rows ask for their texts
        ::QueryPerformanceCounter(&t3);
        bestScan = std::min(bestScan, Seconds(t0, t1));
        bestFill = std::min(bestFill, Seconds(t2, t3));
    }
    std::printf("%zu records: scan %.1f ms, list fill + sort + first paint %.1f ms, "
                "ratio %.3f of the scan (best of %d)\n",
                records, bestScan * 1000, bestFill * 1000, bestFill / bestScan, repeats);
    return 0;
}
