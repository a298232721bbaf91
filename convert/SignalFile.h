// The meter's raw signal (headerless X, Y, Z float samples) split into one
// signal file per axis, in constant memory whatever the raw file's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FileSink.h"

#pragma pack(push, 1)
struct SignalFileHeader {
    int32_t Zero;
    int32_t Two;
    uint64_t SampleCount;
    int64_t StartTime;
    float One1;
    float One2;
    float Maximum; // patched when all samples are known
    // WAVEFORMATEX
    uint16_t FormatTag;
    uint16_t Channels;
    uint32_t SamplesPerSec;
    uint32_t AvgBytesPerSec;
    uint16_t BlockAlign;
    uint16_t BitsPerSample;
    uint16_t ExtraSize;
};
#pragma pack(pop)

static_assert(sizeof(SignalFileHeader) == 54, "signal file header");
static_assert(offsetof(SignalFileHeader, StartTime) == 16, "start time");
static_assert(offsetof(SignalFileHeader, Maximum) == 32, "axis maximum");
static_assert(offsetof(SignalFileHeader, FormatTag) == 36, "format");
static_assert(offsetof(SignalFileHeader, ExtraSize) == 52, "extra size");

const size_t kRawSampleBytes = 12;     // X, Y, Z as float32
const size_t kRawChunkSamples = 50000; // samples read at once

SignalFileHeader MakeSignalFileHeader(uint64_t nSampleCount, int64_t nStartTime);

class IRawSource {
public:
    virtual ~IRawSource() = default;
    // Reads exactly nSize bytes.
    virtual bool Read(void* pData, size_t nSize) = 0;
};

// Writes header and samples of the three axes; bytes after the last whole
// sample are ignored. False when a read or a write failed.
bool SplitRawSignal(IRawSource& raw, uint64_t nRawSize, int64_t nStartTime, IFileSink* arrAxes[3]);
