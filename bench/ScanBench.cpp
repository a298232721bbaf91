// Folder scan on the calling thread and on workers, against a bare in-place
// parse of the same bytes, and the memory a record holds. The folder comes
// from ORB_BENCH_FOLDER (see run.sh).
//   orb_scan_bench [benchmark options]
//   orb_scan_bench --scan-once WORKERS   one scan, nothing else (peak memory)
#include "meas/FolderScan.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Folder()
{
    const char* psz = std::getenv("ORB_BENCH_FOLDER");
    return psz ? psz : "";
}

CString CoreFolder()
{
    std::string s = Folder();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s.c_str();
}

// The bytes of every "*.orb6" file of the folder, read once before timing.
const std::vector<std::string>& Files()
{
    static std::vector<std::string> files = [] {
        std::vector<std::string> v;
        CString strFolder = WithTrailingBackslash(CoreFolder());
        ZrPlatformFileSystem().List(strFolder + "*.orb6", [&](const CZrFindData& fd) {
            std::ifstream in(Folder() + "/" + fd.strName.str(), std::ios::binary);
            v.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
        return v;
    }();
    return files;
}

// Listed, not read: the scan's benchmarks keep no copy of the files.
int64_t TotalBytes()
{
    int64_t n = 0;
    ZrPlatformFileSystem().List(
        WithTrailingBackslash(CoreFolder()) + "*.orb6",
        [&](const CZrFindData& fd) { n += static_cast<int64_t>(fd.nSize); });
    return n;
}

class CSilentScanSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry&) override {}
};

// kKeep: hold every text and document until the whole folder is parsed, as
// the scan's records do; otherwise each is freed at once.
template <bool kKeep> void BM_BareInsituParse(benchmark::State& state)
{
    if (Files().empty()) {
        state.SkipWithError("set ORB_BENCH_FOLDER to a generated folder");
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<char[]>> texts;
        std::vector<std::unique_ptr<JsonDocument>> docs;
        for (const std::string& f : Files()) {
            std::unique_ptr<char[]> buf(new char[f.size() + 1]);
            std::memcpy(buf.get(), f.data(), f.size());
            buf[f.size()] = '\0';
            auto doc = std::make_unique<JsonDocument>();
            doc->ParseInsitu(buf.get());
            benchmark::DoNotOptimize(doc->HasParseError());
            if (kKeep) {
                texts.push_back(std::move(buf));
                docs.push_back(std::move(doc));
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// Argument: worker threads, 0 for the scan on the calling thread.
void BM_FolderScan(benchmark::State& state)
{
    if (TotalBytes() == 0) {
        state.SkipWithError("set ORB_BENCH_FOLDER to a generated folder");
        return;
    }
    CORB600FolderScan scan(ZrPlatformFileSystem());
    scan.SetWorkers(static_cast<unsigned>(state.range(0)));
    CSilentScanSink sink;
    size_t nRecords = 0;
    for (auto _ : state) {
        CORB600JsonArray records;
        scan.Scan(CoreFolder(), records, sink);
        nRecords = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    state.counters["records"] = static_cast<double>(nRecords);
}

// Not timed: the largest ratio of held bytes to file size over all records.
void BM_HeldMemoryPerRecord(benchmark::State& state)
{
    CORB600FolderScan scan(ZrPlatformFileSystem());
    CSilentScanSink sink;
    double dMax = 0, dSum = 0;
    size_t n = 0;
    for (auto _ : state) {
        CORB600JsonArray records;
        scan.Scan(CoreFolder(), records, sink);
        dMax = dSum = 0;
        n = records.size();
        for (const auto& r : records) {
            double d = static_cast<double>(r->GetHeldBytes()) / r->m_nFileSize;
            dSum += d;
            if (d > dMax)
                dMax = d;
        }
    }
    state.counters["held_per_file_max"] = dMax;
    state.counters["held_per_file_mean"] = n ? dSum / n : 0;
}

} // namespace

BENCHMARK_TEMPLATE(BM_BareInsituParse, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Every repetition goes to the JSON file, for run.sh's spread.
BENCHMARK(BM_FolderScan)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(DefaultScanWorkers() ? DefaultScanWorkers() : 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_BareInsituParse, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HeldMemoryPerRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "--scan-once")) {
        CORB600FolderScan scan(ZrPlatformFileSystem());
        scan.SetWorkers(static_cast<unsigned>(std::atoi(argv[2])));
        CSilentScanSink sink;
        CORB600JsonArray records;
        scan.Scan(CoreFolder(), records, sink);
        std::printf("%zu records\n", records.size());
        return records.empty() ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
