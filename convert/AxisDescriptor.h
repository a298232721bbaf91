// Channel-axis descriptors and the vector sum of a spectrum band.
#pragma once

#include "HostFileLayout.h"

#include <cstddef>

// Channels of a measurement: the time history, then an rms and a peak
// channel per spectrum present.
inline int ChannelCount(bool bFullOctave, bool bThirdOctave)
{
    return 1 + 2 * (bFullOctave ? 1 : 0) + 2 * (bThirdOctave ? 1 : 0);
}

// Fills the AxisDescriptor of one channel-axis into a zeroed buffer of at
// least host::kMaxAxisDescriptorSize bytes; returns its size (284, 228 or 60).
size_t FillAxisDescriptor(void* pBuffer, int nChannel, int nAxis);

// Vector sum of one spectrum band as the host expects it: the sum of squares
// in double, rounded to float, its root rounded to float.
float BandSum(float fX, float fY, float fZ);
