/*
 * Builds the binary descriptor of a channel-axis, a count followed by that many detector entries,
 * and computes the vector sum of a band. Channel 0 takes its detectors from the time-history
 * lists, any other channel has just one. The functions share only constant tables.
 */
#include "AxisDescriptor.h"

#include "framework/FixedText.h"

#include <cmath>
#include <cstring>

namespace {

struct CDetector {
    const char* pszName;
    int32_t nCode;
};

const CDetector kRms = {"rms", 0};
const CDetector kPeak = {"peak", 5};
const CDetector kVdv = {"vdv", 2};
const CDetector kMin = {"min", 3};
const CDetector kMax = {"max", 4};

} // namespace

size_t FillAxisDescriptor(void* pBuffer, int nChannel, int nAxis)
{
    const CDetector timeHistory[] = {kRms, kPeak, kVdv, kMin, kMax};
    const CDetector timeHistorySum[] = {kRms, kPeak, kMin, kMax}; // no vdv of the sum

    const CDetector* detectors;
    int32_t count;
    int32_t kind;
    if (nChannel == 0) {
        kind = host::kTimeHistoryKind;
        detectors = nAxis == 3 ? timeHistorySum : timeHistory;
        count = nAxis == 3 ? 4 : 5;
    } else {
        kind = host::kSpectrumKind;
        // Odd channels are rms and even ones peak, the order ChannelCount assumes: with both
        // spectra, 1 and 3 are rms, 2 and 4 peak.
        detectors = nChannel % 2 ? &kRms : &kPeak;
        count = 1;
    }

    uint8_t* p = static_cast<uint8_t*>(pBuffer);
    std::memcpy(p, &count, sizeof(count));
    host::DetectorEntry* entries = reinterpret_cast<host::DetectorEntry*>(p + sizeof(count));
    for (int32_t i = 0; i < count; ++i) {
        host::DetectorEntry& e = entries[i];
        e.Three = 3;
        e.Kind = kind;
        e.DetectorCode = detectors[i].nCode;
        CopyFixedText(e.Detector, detectors[i].pszName);
        CopyFixedText(e.Unit, host::kUnit);
    }
    return sizeof(count) + count * sizeof(host::DetectorEntry);
}

float BandSum(float fX, float fY, float fZ)
{
    double dx = fX, dy = fY, dz = fZ;
    // Rounding to float before the root can change the last bit of the result, so the steps must
    // not be merged.
    float squares = static_cast<float>(dx * dx + dy * dy + dz * dz);
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}
