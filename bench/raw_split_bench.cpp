// Splits a raw signal file into the three signal files, as the hand-over
// does, for timing against a plain copy of the same file (bench/run.sh).
//
//   raw_split_bench RAWFILE OUTPREFIX

#include "convert/SignalFile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

class StdioRaw : public IRawSource {
public:
    explicit StdioRaw(std::FILE* f) : m_file(f) {}
    bool Read(void* data, size_t size) override
    {
        return std::fread(data, 1, size, m_file) == size;
    }

private:
    std::FILE* m_file;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: raw_split_bench RAWFILE OUTPREFIX\n");
        return 2;
    }
    struct stat st;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in || stat(argv[1], &st) != 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::FILE* out[3];
    CStdioSink* sinks[3];
    IFileSink* axes[3];
    const char* names[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        std::string path = std::string(argv[2]) + names[a] + ".sig";
        out[a] = std::fopen(path.c_str(), "w+b");
        sinks[a] = new CStdioSink(out[a]);
        axes[a] = sinks[a];
    }
    StdioRaw raw(in);
    bool ok = SplitRawSignal(raw, static_cast<uint64_t>(st.st_size), 0, axes);
    for (int a = 0; a < 3; ++a) {
        ok = std::fclose(out[a]) == 0 && ok;
        delete sinks[a];
    }
    std::fclose(in);
    return ok ? 0 : 1;
}
