/*
 * Checks how a raw signal of interleaved x, y, z floats is split into three files, one per axis,
 * each with its own header. MemoryRaw feeds the splitter and logs the size of every read, memory
 * sinks take the output, and SplitInMemory unpacks each sink into header and samples. The tests
 * cover the header bytes, chunked reading, sample counts and maxima, sizes past 32 bits and a
 * failing source.
 */
#include "convert/SignalFile.h"
#include "tests/support/MemorySink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Raw bytes in memory, read in the sizes the splitter asks for.
class MemoryRaw : public IRawSource {
public:
    explicit MemoryRaw(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool Read(void* data, size_t size) override
    {
        // Logged before the size check, so a request that fails is recorded too; the test with
        // sizes past 4 GiB depends on that.
        reads.push_back(size);
        // A read is all or nothing: if too few bytes are left, nothing is copied and the position
        // stays.
        if (m_pos + size > m_bytes.size())
            return false;
        std::memcpy(data, m_bytes.data() + m_pos, size);
        m_pos += size;
        return true;
    }
    std::vector<size_t> reads;

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

// The extra bytes stand for an incomplete sample at the end of the raw file.
std::vector<uint8_t> RawOf(const std::vector<float>& xyz, size_t extraBytes = 0)
{
    std::vector<uint8_t> bytes(xyz.size() * 4 + extraBytes, 0xEE);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!xyz.empty())
        std::memcpy(bytes.data(), xyz.data(), xyz.size() * 4);
    return bytes;
}

struct Split {
    bool ok;
    SignalFileHeader header[3];
    std::vector<float> samples[3];
};

// The sinks are passed in the order x, y, z, and index a means the same axis in both arrays of the
// result.
Split SplitInMemory(const std::vector<uint8_t>& raw, int64_t startTime = 1700000000)
{
    MemoryRaw source(raw);
    CMemorySink sinks[3];
    IFileSink* axes[3] = {&sinks[0], &sinks[1], &sinks[2]};
    Split s;
    s.ok = SplitRawSignal(source, raw.size(), startTime, axes);
    for (int a = 0; a < 3; ++a) {
        const std::vector<uint8_t>& b = sinks[a].m_arrBytes;
        // ASSERT cannot be used here, because it returns without a value and this function returns
        // a Split.
        EXPECT_GE(b.size(), sizeof(SignalFileHeader));
        std::memcpy(&s.header[a], b.data(), sizeof(SignalFileHeader));
        s.samples[a].resize((b.size() - sizeof(SignalFileHeader)) / 4);
        if (!s.samples[a].empty())
            std::memcpy(s.samples[a].data(), b.data() + sizeof(SignalFileHeader),
                        s.samples[a].size() * 4);
    }
    return s;
}

} // namespace

TEST(SignalFile, HeaderFields)
{
    SignalFileHeader h = MakeSignalFileHeader(7, -5);
    uint8_t b[54];
    std::memcpy(b, &h, sizeof(b));
    // Numbers are little-endian: 0xFA, 0x1B is 0x1BFA = 7162, and 7162 samples of 4 bytes make
    // 28648 bytes per second.
    const uint8_t expected[54] = {
        0,    0,    0,    0,    2,    0,    0,    0,    // 0, 2
        7,    0,    0,    0,    0,    0,    0,    0,    // samples
        0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // start time -5
        0,    0,    0x80, 0x3F, 0,    0,    0x80, 0x3F, // 1.0, 1.0
        0,    0,    0,    0,                            // maximum
        3,    0,    1,    0,                            // IEEE float, one channel
        0xFA, 0x1B, 0,    0,                            // 7162 per second
        0xE8, 0x6F, 0,    0,                            // 28648 bytes per second
        4,    0,    32,   0,    0,    0,
    };
    EXPECT_EQ(0, std::memcmp(expected, b, sizeof(b)));
}

TEST(SignalFile, SplitsTheAxesInChunks)
{
    // 1 200 000 bytes: 100 000 samples, read as two chunks of 50 000.
    const size_t samples = 100000;
    std::vector<float> xyz(samples * 3);
    for (size_t i = 0; i < samples; ++i) {
        xyz[3 * i] = static_cast<float>(i);
        // The first value is -0.0 and the rest are below zero, so the expected maximum of this
        // axis is 0.
        xyz[3 * i + 1] = -static_cast<float>(i);
        xyz[3 * i + 2] = static_cast<float>(i % 7) * 0.5f;
    }
    std::vector<uint8_t> raw = RawOf(xyz);
    ASSERT_EQ(1200000u, raw.size());
    MemoryRaw source(raw);
    CMemorySink sinks[3];
    IFileSink* axes[3] = {&sinks[0], &sinks[1], &sinks[2]};
    ASSERT_TRUE(SplitRawSignal(source, raw.size(), 42, axes));
    // The data ends exactly on a chunk boundary, and no further, empty read may follow.
    EXPECT_EQ((std::vector<size_t>{600000, 600000}), source.reads);

    // A second run, since the first one served to look at the read sizes and this one unpacks the
    // output.
    Split s = SplitInMemory(raw, 42);
    const float maxima[3] = {99999.0f, 0.0f, 3.0f};
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(samples, uint64_t{s.header[a].SampleCount});
        EXPECT_EQ(42, int64_t{s.header[a].StartTime});
        EXPECT_EQ(maxima[a], float{s.header[a].Maximum});
        ASSERT_EQ(samples, s.samples[a].size());
        for (size_t i = 0; i < samples; ++i)
            ASSERT_EQ(xyz[3 * i + static_cast<size_t>(a)], s.samples[a][i]) << i;
    }
}

// A sample takes 12 bytes and a remainder is dropped: 25 bytes hold two samples, 11 hold none. The
// maximum is that of the signed values and does not go below 0, so an axis with just negative
// samples reports 0. NaN is passed over wherever it stands.
TEST(SignalFile, SampleCountsAndMaxima)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> xyz;
        size_t extraBytes;
        uint64_t samples;
        float maxima[3];
    } cases[] = {
        {"empty raw file", {}, 0, 0, {0, 0, 0}},
        {"25 bytes: two samples", {1, 2, 3, 4, 5, 6}, 1, 2, {4, 5, 6}},
        {"11 bytes: no sample", {}, 11, 0, {0, 0, 0}},
        {"all negative", {-1, -2, -3, -0.5f, -0.25f, -0.125f}, 0, 2, {0, 0, 0}},
        {"NaN is no maximum", {nan, 2, nan, 1, nan, -0.0f}, 0, 2, {1, 2, 0}},
        {"NaN last keeps the maximum", {1, 2, 3, nan, nan, nan}, 0, 2, {1, 2, 3}},
        // The header's bytes are +0.0 (signbit below), not -0.0.
        {"all -0", {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f}, 0, 2, {0, 0, 0}},
        // Nine samples: two groups of four and one left over.
        {"NaN and -0 among many",
         {nan, -1,  1,   1, -0.0f, 2,  nan, -2,  3,  2, -0.0f, 4,   -0.0f, -3,
          5,   nan, nan, 6, 0.5f,  -4, 7,   nan, -5, 8, 1.5f,  nan, -1},
         0,
         9,
         {2, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Split s = SplitInMemory(RawOf(c.xyz, c.extraBytes));
        ASSERT_TRUE(s.ok);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(c.samples, uint64_t{s.header[a].SampleCount});
            EXPECT_EQ(c.samples, s.samples[a].size());
            EXPECT_EQ(c.maxima[a], float{s.header[a].Maximum}) << a;
            // Needed besides the comparison above, because -0.0 and 0.0 compare equal.
            EXPECT_FALSE(std::signbit(s.header[a].Maximum)) << a;
        }
    }
}

// A raw file past 4 GiB: the header counts every sample and the first read
// asks for one chunk. The source fails there, so nothing is read.
TEST(SignalFile, SampleCountsBeyond32Bits)
{
    // 2^32 / 12 is 357913941 and a third, rounded down. The second size is exactly 2^32 + 1
    // samples, a count that would shrink to 1 in 32 bits.
    struct Case {
        uint64_t rawSize;
        uint64_t samples;
    } cases[] = {
        {uint64_t{1} << 32, 357913941},
        {12 * ((uint64_t{1} << 32) + 1), (uint64_t{1} << 32) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rawSize);
        MemoryRaw source({});
        CMemorySink sinks[3];
        IFileSink* axes[3] = {&sinks[0], &sinks[1], &sinks[2]};
        EXPECT_FALSE(SplitRawSignal(source, c.rawSize, 0, axes));
        EXPECT_EQ(source.reads, std::vector<size_t>{kRawChunkSamples * kRawSampleBytes});
        for (const CMemorySink& sink : sinks) {
            // Each sink holds a header and nothing else, so the sample count is worked out from
            // the given size and written before any data is read.
            ASSERT_EQ(sink.m_arrBytes.size(), sizeof(SignalFileHeader));
            SignalFileHeader header;
            std::memcpy(&header, sink.m_arrBytes.data(), sizeof(header));
            EXPECT_EQ(c.samples, uint64_t{header.SampleCount});
        }
    }
}

TEST(SignalFile, ReadFailureIsReported)
{
    std::vector<uint8_t> raw = RawOf(std::vector<float>(30, 1.0f));
    // The given size promises 120 bytes, ten samples, but the source ends after 60, so the single
    // read fails.
    MemoryRaw source(std::vector<uint8_t>(raw.begin(), raw.begin() + 60));
    CMemorySink sinks[3];
    IFileSink* axes[3] = {&sinks[0], &sinks[1], &sinks[2]};
    EXPECT_FALSE(SplitRawSignal(source, raw.size(), 0, axes));
}
