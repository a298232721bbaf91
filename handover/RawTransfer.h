// The raw signal of a measurement handed to the host axis by axis.
#pragma once

#include "framework/AfxString.h"

#include <cstdint>

class CZrExchangeClient;

enum class ORB600RawTransfer {
    Done,       // every axis announced, or a raw file that cannot be opened: none
    ReadFailed, // the raw file could not be read whole
    FileFailed, // a signal file not written whole or not moved to its hand-over name
    NoMemory,   // no memory to split the signal
};

// Splits the raw signal and announces each axis to the host with command
// 20. On failure the axes before the failed one were announced, none after it.
ORB600RawTransfer TransferRawSignal(const CString& strRawPath, CZrExchangeClient& client,
                                    int64_t nStartTime);
