// The four entry lists that describe a measurement to the host. Each filler
// writes into a zeroed buffer of at least the list's size and returns the
// number of bytes to write.
#pragma once

#include "HostFileLayout.h"

#include <cstddef>

class CORB600Json;

size_t FillNameList(void* pBuffer, const CORB600Json& record);    // 2884
size_t FillTimeList(void* pBuffer, const CORB600Json& record);    // 184
size_t FillRtimList(void* pBuffer, const CORB600Json& record);    // 472
size_t FillChannelList(void* pBuffer, const CORB600Json& record); // 4356
