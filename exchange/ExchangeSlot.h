// The exchange area: a table of 32 slots of 128 bytes, shared by the host and
// its clients. Offsets are part of the format.
#pragma once

#include <cstddef>
#include <cstdint>

const int kExchangeSlotCount = 32;
const int kExchangeAreaSize = 4096;

struct ExchangeSlot {
    uint32_t nInUse;        // nonzero while the host offers the slot
    uint32_t hHostWnd;      // host window serving the slot (32 significant bits)
    uint32_t nClientTag;    // attached client's window handle, 0 when free
    char szSlotName[16];    // kind of client the slot is meant for
    char szDescription[32]; // tells several fitting slots apart
    char szClientName[32];  // attached client; the last byte stays 0
    uint8_t abHostData[36]; // the host's own; clients never touch it
};

static_assert(sizeof(ExchangeSlot) == 128, "slot size");
static_assert(offsetof(ExchangeSlot, nInUse) == 0, "nInUse");
static_assert(offsetof(ExchangeSlot, hHostWnd) == 4, "hHostWnd");
static_assert(offsetof(ExchangeSlot, nClientTag) == 8, "nClientTag");
static_assert(offsetof(ExchangeSlot, szSlotName) == 12, "szSlotName");
static_assert(offsetof(ExchangeSlot, szDescription) == 28, "szDescription");
static_assert(offsetof(ExchangeSlot, szClientName) == 60, "szClientName");
static_assert(offsetof(ExchangeSlot, abHostData) == 92, "abHostData");
static_assert(kExchangeSlotCount * sizeof(ExchangeSlot) == kExchangeAreaSize, "area size");
