// Channel-axis descriptors and the labels made from meter setting names.
#pragma once

#include "HostFileLayout.h"

#include <string>

// Channels of a measurement: the time history, then an rms and a peak
// channel per spectrum present.
inline int ChannelCount(bool fullOctave, bool thirdOctave)
{
    return 1 + 2 * (fullOctave ? 1 : 0) + 2 * (thirdOctave ? 1 : 0);
}

// Fills the AxisDescriptor of one channel-axis into a zeroed buffer of at
// least host::kMaxAxisDescriptorSize bytes; returns its size (284, 228 or 60).
size_t FillAxisDescriptor(void* buffer, int channel, int axis);

// The text strictly between the first and the last underscore of a setting
// name: "TAG_SUM_FACTOR_KX_34" gives "SUM_FACTOR_KX"; empty with fewer than two.
std::string TagLabel(const char* settingName);

// Vector sum of one spectrum band as the host expects it: the sum of squares
// in double, rounded to float, its root rounded to float.
float BandSum(float x, float y, float z);
