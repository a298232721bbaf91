#include "AxisDescriptor.h"

#include <cmath>
#include <cstring>

namespace {

struct Detector {
    const char* name;
    int32_t code;
};

const Detector kRms = {"rms", 0};
const Detector kPeak = {"peak", 5};
const Detector kVdv = {"vdv", 2};
const Detector kMin = {"min", 3};
const Detector kMax = {"max", 4};

void CopyText(char (&field)[16], const char* text)
{
    std::strncpy(field, text, sizeof(field) - 1);
}

} // namespace

size_t FillAxisDescriptor(void* buffer, int channel, int axis)
{
    const Detector timeHistory[] = {kRms, kPeak, kVdv, kMin, kMax};
    const Detector timeHistorySum[] = {kRms, kPeak, kMin, kMax}; // no vdv of the sum

    const Detector* detectors;
    int32_t count;
    int32_t kind;
    if (channel == 0) {
        kind = host::kTimeHistoryKind;
        detectors = axis == 3 ? timeHistorySum : timeHistory;
        count = axis == 3 ? 4 : 5;
    } else {
        kind = host::kSpectrumKind;
        detectors = channel % 2 ? &kRms : &kPeak;
        count = 1;
    }

    uint8_t* p = static_cast<uint8_t*>(buffer);
    std::memcpy(p, &count, sizeof(count));
    host::DetectorEntry* entries = reinterpret_cast<host::DetectorEntry*>(p + sizeof(count));
    for (int32_t i = 0; i < count; ++i) {
        host::DetectorEntry& e = entries[i];
        e.Three = 3;
        e.Kind = kind;
        e.DetectorCode = detectors[i].code;
        CopyText(e.Detector, detectors[i].name);
        CopyText(e.Unit, host::kUnit);
    }
    return sizeof(count) + count * sizeof(host::DetectorEntry);
}

std::string TagLabel(const char* settingName)
{
    const char* first = std::strchr(settingName, '_');
    const char* last = std::strrchr(settingName, '_');
    if (!first || first == last)
        return std::string();
    return std::string(first + 1, last);
}

float BandSum(float x, float y, float z)
{
    double dx = x, dy = y, dz = z;
    float squares = static_cast<float>(dx * dx + dy * dy + dz * dz);
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}
