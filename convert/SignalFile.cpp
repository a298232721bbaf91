#include "SignalFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Splits nSamples interleaved X, Y, Z samples into the three axes and raises
// each axis maximum to its largest value; NaN never wins (v > m ? v : m, which
// is also what MAXPS does with v first).
void Deinterleave(const float* pIn, size_t nSamples, float* arrAxes[3], float arrMaximum[3])
{
    size_t i = 0;
#if defined(__SSE2__)
    // Four samples at a time: the de-interleave otherwise costs as much as
    // the file copies themselves.
    __m128 mx = _mm_set1_ps(arrMaximum[0]), my = _mm_set1_ps(arrMaximum[1]),
           mz = _mm_set1_ps(arrMaximum[2]);
    for (; i + 4 <= nSamples; i += 4) {
        const __m128 r0 = _mm_loadu_ps(pIn + 3 * i);     // x0 y0 z0 x1
        const __m128 r1 = _mm_loadu_ps(pIn + 3 * i + 4); // y1 z1 x2 y2
        const __m128 r2 = _mm_loadu_ps(pIn + 3 * i + 8); // z2 x3 y3 z3
        const __m128 x = _mm_shuffle_ps(_mm_shuffle_ps(r0, r0, _MM_SHUFFLE(3, 3, 0, 0)),
                                        _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(1, 1, 2, 2)),
                                        _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(_mm_shuffle_ps(r0, r1, _MM_SHUFFLE(0, 0, 1, 1)),
                                        _mm_shuffle_ps(r1, r2, _MM_SHUFFLE(2, 2, 3, 3)),
                                        _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 z = _mm_shuffle_ps(_mm_shuffle_ps(r0, r1, _MM_SHUFFLE(1, 1, 2, 2)),
                                        _mm_shuffle_ps(r2, r2, _MM_SHUFFLE(3, 3, 0, 0)),
                                        _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_ps(arrAxes[0] + i, x);
        _mm_storeu_ps(arrAxes[1] + i, y);
        _mm_storeu_ps(arrAxes[2] + i, z);
        mx = _mm_max_ps(x, mx);
        my = _mm_max_ps(y, my);
        mz = _mm_max_ps(z, mz);
    }
    const __m128 lanes[3] = {mx, my, mz};
    for (int a = 0; a < 3; ++a) {
        float m[4];
        _mm_storeu_ps(m, lanes[a]);
        for (float v : m)
            arrMaximum[a] = v > arrMaximum[a] ? v : arrMaximum[a];
    }
#endif
    for (; i < nSamples; ++i) {
        for (int a = 0; a < 3; ++a) {
            const float v = pIn[3 * i + static_cast<size_t>(a)];
            arrAxes[a][i] = v;
            arrMaximum[a] = v > arrMaximum[a] ? v : arrMaximum[a];
        }
    }
}

} // namespace

SignalFileHeader MakeSignalFileHeader(uint64_t nSampleCount, int64_t nStartTime)
{
    SignalFileHeader h;
    std::memset(&h, 0, sizeof(h));
    h.Two = 2;
    h.SampleCount = nSampleCount;
    h.StartTime = nStartTime;
    h.One1 = 1.0f;
    h.One2 = 1.0f;
    h.FormatTag = 3; // IEEE float
    h.Channels = 1;
    h.SamplesPerSec = 7162;
    h.AvgBytesPerSec = 7162 * 4;
    h.BlockAlign = 4;
    h.BitsPerSample = 32;
    return h;
}

bool SplitRawSignal(IRawSource& raw, uint64_t nRawSize, int64_t nStartTime, IFileSink* arrAxes[3])
{
    const uint64_t samples = nRawSize / kRawSampleBytes;
    const SignalFileHeader header = MakeSignalFileHeader(samples, nStartTime);
    for (int a = 0; a < 3; ++a)
        if (!arrAxes[a]->Append(&header, sizeof(header)))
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
        float* out[3] = {axis[0].data(), axis[1].data(), axis[2].data()};
        Deinterleave(read.data(), n, out, maximum);
        for (int a = 0; a < 3; ++a)
            if (!arrAxes[a]->Append(axis[a].data(), n * sizeof(float)))
                return false;
        left -= n;
    }
    for (int a = 0; a < 3; ++a)
        if (!arrAxes[a]->WriteAt(offsetof(SignalFileHeader, Maximum), &maximum[a], sizeof(float)))
            return false;
    return true;
}
