// The measurement list with many records: the folder scan on workers against
// the scan on the calling thread, and how long filling and sorting the list
// takes against the scans that read the same records. Windows build, run
// under Wine with a display:  list_bench FOLDER [REPEATS]

#include "meas/FolderScan.h"
#include "ui/ORB600FileListCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class CSilentScanSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry&) override {}
};

// The list's parent: a window of ours, so the list's notifications come back
// to it as in the dialog.
class CParentWnd : public CWnd {};

// Takes its own copy because it sorts. Needs at least one value. An even count averages the middle
// two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Like Highest, needs a list that is not empty, since the end iterator must not be read.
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
    // A difference of counter ticks over ticks per second; both become double first, or the
    // integer division would drop the fraction.
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

// Seconds for work(i) of each i below nCount, dealt out to the threads in
// turn.
double OnThreads(size_t nCount, unsigned nThreads, const std::function<void(size_t)>& work)
{
    // The clock starts before the threads exist, so starting and joining them counts as part of
    // the time.
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    std::vector<std::thread> arrThreads;
    for (unsigned t = 0; t < nThreads; ++t)
        arrThreads.emplace_back([&, t] {
            // Thread t takes t, t + nThreads and so on: with 3 threads and 8 items, thread 0 does
            // 0, 3, 6, thread 1 does 1, 4, 7 and thread 2 does 2, 5. No index goes to two threads,
            // so work may write to element i without a lock.
            for (size_t i = t; i < nCount; i += nThreads)
                work(i);
        });
    // The threads hold references to this function's variables, so they must end before it
    // returns.
    for (std::thread& thread : arrThreads)
        thread.join();
    ::QueryPerformanceCounter(&t1);
    return Seconds(t0, t1);
}

// Each step of the scan alone, on one thread and on the workers, keeping
// what the scan keeps: where its time goes.
struct CSteps {
    // Each call of Measure adds one time to every list. Index 0 of arrRead and arrParse is the
    // single thread, index 1 the workers.
    std::vector<double> arrList, arrFinder, arrEachName, arrRead[2], arrParse[2];

    void Measure(const CString& strFolder, const CORB600JsonArray& records, unsigned nWorkers)
    {
        const CString strDir = WithTrailingBackslash(strFolder);
        // One item on one thread, so the whole listing is timed as a single call.
        arrList.push_back(OnThreads(1, 1, [&](size_t) {
            ZrPlatformFileSystem().List(strDir + "*.orb6", [](const CZrFindData&) {});
        }));
        std::vector<CString> arrRawStored;
        for (const auto& r : records)
            if (r->m_rawState != ORB600RawState::NotStored)
                arrRawStored.push_back(r->m_strFileName);
        // One finder serves all lookups of its pass, while the pass after it calls FindRawFile
        // afresh for each of the same names.
        CORB600RawFileFinder finder(ZrPlatformFileSystem());
        arrFinder.push_back(OnThreads(arrRawStored.size(), 1,
                                      [&](size_t i) { finder.Find(strDir, arrRawStored[i]); }));
        arrEachName.push_back(OnThreads(arrRawStored.size(), 1,
                                        [&](size_t i) { FindRawFile(strDir, arrRawStored[i]); }));

        for (int k = 0; k < 2; ++k) {
            const unsigned nThreads = k ? nWorkers : 1;
            // Sized before the threads start: each writes only its own element, and the vector
            // never moves its elements meanwhile.
            std::vector<std::string> arrTexts(records.size());
            arrRead[k].push_back(OnThreads(records.size(), nThreads, [&](size_t i) {
                std::unique_ptr<CZrReadFile> file =
                    ZrPlatformFileSystem().OpenExclusive(strDir + records[i]->m_strFileName);
                uint64_t nLength = 0;
                // A file that cannot be opened or measured leaves its text empty, and the parse
                // step below gets that empty text.
                if (!file || !file->GetLength(nLength))
                    return;
                arrTexts[i].resize(static_cast<size_t>(nLength));
                size_t nRead = 0;
                // A read may deliver less than asked for, so the loop goes on from byte n until
                // the length is reached, a read fails or one brings nothing.
                for (size_t n = 0;
                     n < nLength && file->Read(&arrTexts[i][n], nLength - n, nRead) && nRead;
                     n += nRead)
                    ;
            }));
            // Holds the parsed records until the clock has stopped, so freeing them is not
            // counted.
            std::vector<std::unique_ptr<CORB600Json>> arrKept(records.size());
            // Works from the texts already in memory, which keeps file access out of the parsing
            // time.
            arrParse[k].push_back(OnThreads(records.size(), nThreads, [&](size_t i) {
                const std::string& text = arrTexts[i];
                // One byte more than the text, for the terminating zero; the size handed to
                // SetText leaves it out.
                std::unique_ptr<char[]> pText(new char[text.size() + 1]);
                std::copy(text.begin(), text.end(), pText.get());
                pText[text.size()] = 0;
                arrKept[i] = std::make_unique<CORB600Json>();
                arrKept[i]->SetText(std::move(pText), text.size());
                if (arrKept[i]->Parse() && arrKept[i]->IsMeasurement())
                    arrKept[i]->Fill(records[i]->m_strFileName, static_cast<uint32_t>(text.size()));
            }));
        }
    }
};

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
    list.InitColumns(0, FALSE);

    // The scan on the calling thread and on workers, turn about, so that a
    // neighbour's load falls on both alike.
    const unsigned nWorkers = DefaultScanWorkers() ? DefaultScanWorkers() : 2;
    std::vector<double> arrSequential, arrParallel, arrFill;
    CSteps steps;
    size_t records = 0;
    const CORB600Folder noFolder;
    for (int i = 0; i < repeats; ++i) {
        // The dialog's scan: the folder object the list shows.
        std::unique_ptr<CORB600Folder> listed;
        for (unsigned n : {0u, nWorkers}) {
            listed.reset();
            CSilentScanSink sink;
            CORB600FolderScan scan(ZrPlatformFileSystem());
            scan.SetWorkers(n);
            LARGE_INTEGER t0, t1;
            ::QueryPerformanceCounter(&t0);
            listed = scan.ScanFolder(folder, sink);
            ::QueryPerformanceCounter(&t1);
            (n ? arrParallel : arrSequential).push_back(Seconds(t0, t1));
            records = static_cast<size_t>(listed->GetRecordCount());
        }
        steps.Measure(folder, listed->GetRecords(), nWorkers);

        LARGE_INTEGER t2, t3;
        ::QueryPerformanceCounter(&t2);
        list.SetFolder(*listed);
        list.UpdateWindow(); // the visible rows ask for their texts
        ::QueryPerformanceCounter(&t3);
        arrFill.push_back(Seconds(t2, t3));
        // The list lets go of the folder before it goes.
        list.SetFolder(noFolder);
    }
    const double sequential = Median(arrSequential), parallel = Median(arrParallel),
                 fill = Median(arrFill);
    std::printf("%zu records, medians of %d: scan on the calling thread %.1f ms (%.1f-%.1f), "
                "on %u workers %.1f ms (%.1f-%.1f): %.2f times as fast (target >= 1.3)\n",
                records, repeats, sequential * 1000, Lowest(arrSequential) * 1000,
                Highest(arrSequential) * 1000, nWorkers, parallel * 1000,
                Lowest(arrParallel) * 1000, Highest(arrParallel) * 1000, sequential / parallel);
    std::printf("each step alone: listing %.1f ms; raw-file lookups of the measurements that "
                "stored a raw signal %.1f ms (a lookup of each name would take %.1f ms); opening "
                "and reading %.1f ms on one thread, %.1f ms on %u; parsing and filling %.1f ms "
                "on one thread, %.1f ms on %u\n",
                Median(steps.arrList) * 1000, Median(steps.arrFinder) * 1000,
                Median(steps.arrEachName) * 1000, Median(steps.arrRead[0]) * 1000,
                Median(steps.arrRead[1]) * 1000, nWorkers, Median(steps.arrParse[0]) * 1000,
                Median(steps.arrParse[1]) * 1000, nWorkers);
    std::printf("list fill + sort + first paint %.1f ms: ratio %.3f of the scan on the calling "
                "thread, %.3f of the scan on workers\n",
                fill * 1000, fill / sequential, fill / parallel);
    return 0;
}
