// The measurement list with many records: the folder scan on workers against
// the scan on the calling thread, and how long filling and sorting the list
// takes against the scans that read the same records. Windows build, run
// under Wine with a display:  list_bench FOLDER [REPEATS]

#include "meas/FolderScan.h"
#include "ui/ORB600FileListCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

class CSilentSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry&) override {}
};

// The list's parent: a window of ours, so the list's notifications come back
// to it as in the dialog.
class CParentWnd : public CWnd {};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Lowest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double Highest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

// Seconds to look for the raw file of each measurement, the names dealt out
// to the threads in turn.
double LookUpRawFiles(const CString& strFolder, const std::vector<CString>& arrNames,
                      unsigned nThreads)
{
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    std::vector<std::thread> arrThreads;
    for (unsigned t = 0; t < nThreads; ++t)
        arrThreads.emplace_back([&, t] {
            for (size_t i = t; i < arrNames.size(); i += nThreads)
                FindRawFile(strFolder, arrNames[i]);
        });
    for (std::thread& thread : arrThreads)
        thread.join();
    ::QueryPerformanceCounter(&t1);
    return Seconds(t0, t1);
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

    // The scan on the calling thread and on workers, turn about, so that a
    // neighbour's load falls on both alike.
    const unsigned nWorkers = DefaultScanWorkers() ? DefaultScanWorkers() : 2;
    std::vector<double> arrSequential, arrParallel, arrFill, arrLookups1, arrLookups2;
    size_t records = 0;
    std::vector<CString> arrRawStored; // measurements whose raw file the scan looks for
    for (int i = 0; i < repeats; ++i) {
        for (unsigned n : {0u, nWorkers}) {
            CORB600JsonArray arr;
            CSilentSink sink;
            CORB600FolderScan scan(ZrPlatformFileSystem());
            scan.SetWorkers(n);
            LARGE_INTEGER t0, t1;
            ::QueryPerformanceCounter(&t0);
            scan.Scan(folder, arr, sink);
            ::QueryPerformanceCounter(&t1);
            (n ? arrParallel : arrSequential).push_back(Seconds(t0, t1));
            records = arr.size();
            arrRawStored.clear();
            for (const auto& r : arr)
                if (r->m_rawState != ORB600RawState::NotStored)
                    arrRawStored.push_back(r->m_strFileName);
        }
        // Where the scan's calling thread spends its time: the raw-file
        // lookups alone, on one thread and shared by two.
        for (unsigned nThreads : {1u, 2u})
            (nThreads == 1 ? arrLookups1 : arrLookups2)
                .push_back(LookUpRawFiles(folder, arrRawStored, nThreads));

        LARGE_INTEGER t2, t3;
        ::QueryPerformanceCounter(&t2);
        list.FillList();
        list.UpdateWindow(); // the visible rows ask for their texts
        ::QueryPerformanceCounter(&t3);
        arrFill.push_back(Seconds(t2, t3));
    }
    const double sequential = Median(arrSequential), parallel = Median(arrParallel),
                 fill = Median(arrFill);
    std::printf("%zu records, medians of %d: scan on the calling thread %.1f ms (%.1f-%.1f), "
                "on %u workers %.1f ms (%.1f-%.1f): %.2f times as fast (target >= 1.3)\n",
                records, repeats, sequential * 1000, Lowest(arrSequential) * 1000,
                Highest(arrSequential) * 1000, nWorkers, parallel * 1000,
                Lowest(arrParallel) * 1000, Highest(arrParallel) * 1000, sequential / parallel);
    std::printf("of which the raw-file lookups of the %zu measurements that stored a raw signal "
                "(on the calling thread in either scan): %.1f ms alone, %.1f ms shared by two "
                "threads\n",
                arrRawStored.size(), Median(arrLookups1) * 1000, Median(arrLookups2) * 1000);
    std::printf("list fill + sort + first paint %.1f ms: ratio %.3f of the scan on the calling "
                "thread, %.3f of the scan on workers\n",
                fill * 1000, fill / sequential, fill / parallel);
    return 0;
}
