#include "SignalFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

SignalFileHeader MakeSignalFileHeader(uint64_t sampleCount, int64_t startTime)
{
    SignalFileHeader h;
    std::memset(&h, 0, sizeof(h));
    h.Two = 2;
    h.SampleCount = sampleCount;
    h.StartTime = startTime;
    h.One1 = 1.0f;
    h.One2 = 1.0f;
    h.FormatTag = 3;  // IEEE float
    h.Channels = 1;
    h.SamplesPerSec = 7162;
    h.AvgBytesPerSec = 7162 * 4;
    h.BlockAlign = 4;
    h.BitsPerSample = 32;
    return h;
}

bool SplitRawSignal(IRawSource& raw, uint64_t rawSize, int64_t startTime, IFileSink* axes[3])
{
    const uint64_t samples = rawSize / kRawSampleBytes;
    const SignalFileHeader header = MakeSignalFileHeader(samples, startTime);
    for (int a = 0; a < 3; ++a)
        if (!axes[a]->Append(&header, sizeof(header)))
            return false;

    std::vector<float> read(kRawChunkSamples * 3);
    std::vector<float> axis[3];
    for (auto& values : axis)
        values.resize(kRawChunkSamples);
    // The largest value, and 0.0 when none is greater: NaN never wins.
    float maximum[3] = {0.0f, 0.0f, 0.0f};

    for (uint64_t left = samples; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kRawChunkSamples));
        if (!raw.Read(read.data(), n * kRawSampleBytes))
            return false;
        for (int a = 0; a < 3; ++a) {
            const float* in = read.data() + a;
            float* out = axis[a].data();
            float m = maximum[a];
            for (size_t i = 0; i < n; ++i) {
                const float v = in[3 * i];
                out[i] = v;
                m = v > m ? v : m;
            }
            maximum[a] = m;
        }
        for (int a = 0; a < 3; ++a)
            if (!axes[a]->Append(axis[a].data(), n * sizeof(float)))
                return false;
        left -= n;
    }
    for (int a = 0; a < 3; ++a)
        if (!axes[a]->WriteAt(offsetof(SignalFileHeader, Maximum), &maximum[a], sizeof(float)))
            return false;
    return true;
}
