// Conversion speed against two baselines measured in the same run: the
// in-place parse of the same meter file, and a plain sequential write of the
// same number of bytes. Prints ratios; asserts nothing.
//
//   convert_bench [ROWS] [REPEATS]

#include "convert/HostFileConversion.h"
#include "meas/ORB600Json.h"
#include "tests/support/MeterJson.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The targets the ratios are held to, printed with each ratio and its verdict.
constexpr double kConvertToParseAtMost = 0.25;
constexpr double kWriterThroughputAtLeast = 0.8;

const char* Verdict(bool bMet)
{
    return bMet ? "met" : "not met";
}

// Uses a steady clock, so a change of the system time during a run cannot distort the result.
double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A realistic measurement with values of the precision the meter writes.
std::string MakeMeasurement(int rows)
{
    // The fixed seed repeats the same values on every run of one build, so ratios from separate
    // runs rest on the same input.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(0.0, 20.0);
    // Column 0 stays "0" and draws no random number; other cells keep three significant digits, so
    // 12.3456 becomes "12.3".
    auto cell = [&](int, int c) {
        char text[32] = "0";
        if (c > 0)
            std::snprintf(text, sizeof(text), "%.3g", value(random));
        return std::string(text);
    };
    return RealisticMeterJson(rows, cell, "\"SerialNum\":\"60123\",\"StartDateTime\":1700000000",
                              "\"TAG_WEIGHTING_X_37\":8");
}

// Counts the bytes and keeps none: the conversion without the disk.
class CDiscardSink : public IFileSink {
public:
    bool Append(const void*, size_t size) override
    {
        bytes += size;
        return true;
    }
    // Reports success without touching the count, so bytes covers appended data only.
    bool WriteAt(uint64_t, const void*, size_t) override { return true; }
    size_t bytes = 0;
};

// Ends the program when the text does not parse, so callers may use the result without a null
// check.
std::unique_ptr<CORB600Json> Parse(const std::string& json)
{
    std::unique_ptr<CORB600Json> record = MakeRecord(json, "bench.orb6");
    if (!record) {
        std::fprintf(stderr, "the generated measurement does not parse\n");
        std::exit(1);
    }
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 3600;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 7;
    const std::string json = MakeMeasurement(rows);
    const char* path = "convert_bench.$$$";

    // Best times in seconds. The start value lies far above a real run, so the first repeat
    // replaces it.
    double parse = 1e9, convert = 1e9, plain = 1e9, compute = 1e9, writer = 1e9;
    size_t bytes = 0;
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point t = Clock::now();
        // The record lives until the end of the repeat: both conversions read it, and freeing it
        // falls outside all three timings.
        auto record = Parse(json);
        parse = std::min(parse, Seconds(t));

        t = Clock::now();
        {
            CDiscardSink null;
            uint32_t dataOffset = 0;
            CConversionError error;
            WriteHostFile(*record, null, nullptr, dataOffset, error);
        }
        compute = std::min(compute, Seconds(t));

        // The time runs from opening to closing the file, so flushing the stream's buffer counts
        // as part of the conversion.
        t = Clock::now();
        std::FILE* f = std::fopen(path, "wb");
        CStdioSink sink(f);
        uint32_t dataOffset = 0;
        CConversionError error;
        bool ok = WriteHostFile(*record, sink, nullptr, dataOffset, error);
        // The sink can also write at an offset, so the position is moved to the end before ftell
        // reads the size. Here and at fclose the call stands before "&& ok", so it runs even after
        // a failed conversion.
        ok = std::fseek(f, 0, SEEK_END) == 0 && ok;
        bytes = static_cast<size_t>(std::ftell(f));
        ok = std::fclose(f) == 0 && ok;
        convert = std::min(convert, Seconds(t));
        if (!ok) {
            std::fprintf(stderr, "conversion failed: %s\n", DescribeConversionError(error).c_str());
            return 1;
        }
    }

    // The writer alone, rows already converted and written row by row,
    // against the same number of bytes in 1 MiB writes: what the disk allows.
    const size_t rowValues = kRealisticValuesPerRow;
    // Filled before the clock starts, so the writer's time holds no conversion of values.
    const std::vector<float> rowsData(static_cast<size_t>(rows) * rowValues, 1.5f);
    const std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point t = Clock::now();
        std::FILE* f = std::fopen(path, "wb");
        {
            // The inner scope ends the writer and its sink while their file is still open.
            CStdioSink rowSink(f);
            CHostFileWriter w(rowSink);
            w.Begin();
            w.BeginRows();
            for (int r = 0; r < rows; ++r)
                w.AppendRow(&rowsData[static_cast<size_t>(r) * rowValues], rowValues);
            w.Finish();
        }
        std::fclose(f);
        writer = std::min(writer, Seconds(t));

        t = Clock::now();
        f = std::fopen(path, "wb");
        // The last write takes what remains: 2,500,000 bytes go out as two blocks of 1,048,576 and
        // one of 402,848.
        for (size_t left = bytes; left > 0;) {
            size_t n = std::min(left, block.size());
            std::fwrite(block.data(), 1, n, f);
            left -= n;
        }
        std::fclose(f);
        plain = std::min(plain, Seconds(t));
    }
    std::remove(path);

    std::printf("meter file %.2f MB, %d rows; host file %.2f MB; best of %d runs\n",
                json.size() / 1e6, rows, bytes / 1e6, repeats);
    std::printf("parse            %8.2f ms\n", parse * 1e3);
    // Divides the best times, which may come from different repeats. 12 ms against a parse of 60
    // ms gives 0.200, which meets the target.
    std::printf("convert to disk  %8.2f ms   ratio to parse %.3f (target <= %.2f: %s)\n",
                convert * 1e3, convert / parse, kConvertToParseAtMost,
                Verdict(convert / parse <= kConvertToParseAtMost));
    std::printf("convert, no disk %8.2f ms   ratio to parse %.3f\n", compute * 1e3,
                compute / parse);
    std::printf("writer, rows     %8.2f ms\n", writer * 1e3);
    // Throughput is the inverse of time, so the plain time goes on top: 9 ms plain against 10 ms
    // for the writer gives 0.900.
    std::printf("plain write      %8.2f ms   writer throughput ratio %.3f (target >= %.2f: %s)\n",
                plain * 1e3, plain / writer, kWriterThroughputAtLeast,
                Verdict(plain / writer >= kWriterThroughputAtLeast));
    // A missed target still ends with 0; only a failed parse or conversion returns 1.
    return 0;
}
