// The host measurement file: fixed little-endian blocks, checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

// Describes the host file as packed structs that are copied between memory and file unchanged, so
// a member's place in its struct is its place in the file. HostFileHeader comes first and its
// offset fields lead to the blocks behind it: lists made of a 32-bit count and fixed-size entries,
// then the axis descriptors, then float rows from DataOffset on. The asserts below the structs pin
// sizes and offsets, so an edit that shifts a pinned field stops the build.
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4, "32-bit fields");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the host file is little-endian; this build writes the blocks as they lie in memory"
#endif

namespace host {

const int32_t kFileVersion = 5;
const int kMaxChannels = 5;
const int kAxes = 4; // X, Y, Z, SUM
// 20 slots, grouped by channel: a one-channel file uses slots 0 to 3 and leaves 4 to 19 zero.
const int kAxisSlots = kMaxChannels * kAxes;

#pragma pack(push, 1)

struct AxisSlot {
    uint32_t Offset; // of the channel-axis's AxisDescriptor; 0 for absent channels
    uint8_t reserved[12];
};

// The reserved arrays hold the fields at their file positions: three 4-byte fields and 28 reserved
// bytes put NameListOffset at 40. A new field must take its bytes out of a reserved array.
struct HostFileHeader {
    int32_t Version;
    int32_t Complete; // 1 only in the final copy
    uint32_t RowCount;
    uint8_t reserved0[28];
    uint32_t NameListOffset;
    uint32_t TimeListOffset;
    uint32_t RtimListOffset;
    uint8_t reserved1[16];
    uint32_t ChanOffset;
    uint32_t DtimOffset;
    uint32_t ChnmListOffset;
    uint8_t reserved2[16];
    AxisSlot AxisSlots[kAxisSlots];
    uint8_t reserved3[692];
    // At 1108: the slots start at 96 and take 20 * 16 = 320 bytes, then 692 are reserved.
    uint32_t DataOffset;
    uint8_t reserved4[7368];
};

struct TextEntry {
    char Id[32];
    char Text[256];
};

struct LongTextEntry {
    char Id[32];
    char Text[512];
};

struct ValueEntry {
    char Id[32];
    // The entry does not record which member is meant; the identifier decides. The reader takes
    // nValue for CHAN and fValue for RTIM.
    union {
        int32_t nValue;
        float fValue;
    };
};

struct DetectorEntry {
    int32_t Three; // always 3
    int32_t Kind;  // kTimeHistoryKind or kSpectrumKind
    int32_t DetectorCode;
    int32_t Zero1;
    int32_t Zero2;
    uint8_t reserved[4];
    char Detector[16];
    char Unit[16];
};

#pragma pack(pop)

static_assert(sizeof(AxisSlot) == 16, "slot size");
static_assert(sizeof(HostFileHeader) == 8480, "header size");
static_assert(offsetof(HostFileHeader, RowCount) == 8, "RowCount");
static_assert(offsetof(HostFileHeader, NameListOffset) == 40, "NameListOffset");
static_assert(offsetof(HostFileHeader, TimeListOffset) == 44, "TimeListOffset");
static_assert(offsetof(HostFileHeader, RtimListOffset) == 48, "RtimListOffset");
static_assert(offsetof(HostFileHeader, ChanOffset) == 68, "ChanOffset");
static_assert(offsetof(HostFileHeader, DtimOffset) == 72, "DtimOffset");
static_assert(offsetof(HostFileHeader, ChnmListOffset) == 76, "ChnmListOffset");
static_assert(offsetof(HostFileHeader, AxisSlots) == 96, "AxisSlots");
static_assert(offsetof(HostFileHeader, DataOffset) == 1108, "DataOffset");
static_assert(sizeof(TextEntry) == 288, "TextEntry");
static_assert(sizeof(LongTextEntry) == 544, "LongTextEntry");
static_assert(sizeof(ValueEntry) == 36, "ValueEntry");
static_assert(offsetof(ValueEntry, nValue) == 32, "ValueEntry value");
static_assert(sizeof(DetectorEntry) == 56, "DetectorEntry");
static_assert(offsetof(DetectorEntry, Detector) == 24, "detector name");
static_assert(offsetof(DetectorEntry, Unit) == 40, "unit name");

// Entry counts and sizes of the constant blocks.
const int kNameEntries = 10;
const int kTimeEntries = 5;
const int kRtimEntries = 13;
const int kChnmEntries = 8;
// The leading 4 is the count stored ahead of the entries: 4 + 10 * 288 = 2884.
const uint32_t kNameListSize = 4 + kNameEntries * sizeof(TextEntry);     // 2884
const uint32_t kTimeListSize = 4 + kTimeEntries * sizeof(ValueEntry);    // 184
const uint32_t kRtimListSize = 4 + kRtimEntries * sizeof(ValueEntry);    // 472
const uint32_t kChnmListSize = 4 + kChnmEntries * sizeof(LongTextEntry); // 4356
const uint32_t kSingleValueSize = 4 + sizeof(ValueEntry);                // CHAN, DTIM: 40
static_assert(kNameListSize == 2884 && kTimeListSize == 184 && kRtimListSize == 472 &&
                  kChnmListSize == 4356 && kSingleValueSize == 40,
              "list sizes");

const int32_t kTimeHistoryKind = 1;
const int32_t kSpectrumKind = 11;
const char kUnit[] = "m/s2";

// Largest block: channel 0, axes X, Y, Z with five detectors.
const uint32_t kMaxAxisDescriptorSize = 4 + 5 * sizeof(DetectorEntry); // 284

} // namespace host
