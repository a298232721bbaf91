// CORB600Json: one parsed measurement file of the meter, and read access to
// its JSON values.
#pragma once

#include "framework/AfxString.h"
#include "framework/Object.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <vector>

// Under every document: a failed allocation throws std::bad_alloc, which the
// parse reports as lack of memory, where RapidJSON's own allocator would
// hand back a null pointer that it then writes through.
class CJsonBaseAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t nSize);
    void* Realloc(void* pOriginal, size_t nOriginalSize, size_t nNewSize);
    static void Free(void* pBlock);
};
using JsonAllocator = rapidjson::MemoryPoolAllocator<CJsonBaseAllocator>;
using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, CJsonBaseAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;

// For tests: the bytes one parse may allocate, or 0 for no limit.
void SetJsonParseMemoryLimit(size_t nBytes);

// Nesting deeper than this fails to parse: the reader recurses once per
// level, and a hostile file must not exhaust the stack.
constexpr unsigned ORB600_MAX_JSON_DEPTH = 1000;

// Reading kinds. A missing member, or one of another JSON type than the kind
// asks for, reads as the kind's default; nothing here fails or asserts.
const JsonValue& JsonMember(const JsonValue& obj, const char* pszName);
int JsonInt(const JsonValue& v);       // signed 32-bit integer, else 0
int64_t JsonInt64(const JsonValue& v); // signed 64-bit integer, else 0
double JsonNumber(const JsonValue& v); // any number, else 0
CString JsonText(const JsonValue& v);  // string bytes, else empty
uint32_t JsonArraySize(const JsonValue& v);
const JsonValue& JsonElement(const JsonValue& arr, uint32_t nIndex);

// Operating mode and weighting tables; out-of-range indexes are clamped.
int ClampOperatingMode(int nMode);
const char* OperatingModeText(int nMode); // "Vib", "HA", "WB"
const char* OperatingModeName(int nMode); // "Vibration", "HandArm", "WholeBody"
int ClampWeighting(int nIndex);
const char* WeightingName(int nIndex); // "Ws" .. "Wk"

// The nineteen quantity-axis names of "TimeHistoryColumns", axis by axis
// ("_x" first), within an axis in the order rms, peak, vdv, min, max.
constexpr int ORB600_QUANTITY_AXIS_COUNT = 19;
extern const char* const g_ORB600QuantityAxisNames[ORB600_QUANTITY_AXIS_COUNT];

// Whether the meter kept the raw signal of a measurement, and whether its
// file was found when the folder was scanned.
enum class ORB600RawState {
    NotStored,
    Found,
    Missing, // stored, but no file beside the measurement or in "raw"
};

class CORB600Json : public CObject {
public:
    CORB600Json() = default;

    // Takes ownership of a buffer of nLength + 1 bytes; the last one becomes
    // zero so the text ends there (and at any earlier zero byte).
    void SetText(std::unique_ptr<char[]> pText, size_t nLength);
    // In-place parse of the text into the document. On failure the error
    // code and byte offset are kept for whoever wants to say why; a parse
    // that runs out of memory fails with OutOfMemory() true.
    bool Parse();
    bool OutOfMemory() const { return m_bOutOfMemory; }
    rapidjson::ParseErrorCode GetParseError() const { return m_parseResult.Code(); }
    size_t GetErrorOffset() const { return m_parseResult.Offset(); }

    // Root object with a "TimeHistoryColumns" object.
    bool IsMeasurement() const;
    // Copies the listing's name and size and the header fields; the raw state
    // is 0 or 1 here and is settled by the raw-file lookup.
    void Fill(const CString& strFileName, uint32_t nFileSize);

    const JsonDocument& GetDocument() const { return m_doc; }
    const JsonValue& GetHeader() const { return JsonMember(m_doc, "Header"); }
    // "MeasProperties" inside "MeasurementProperties", never the outer object.
    const JsonValue& GetSettings() const;
    const JsonValue& GetColumns() const { return JsonMember(m_doc, "TimeHistoryColumns"); }
    const JsonValue& GetTimeHistory() const { return JsonMember(m_doc, "TimeHistory"); }

    bool HasFullOctave() const;
    bool HasThirdOctave() const;
    double GetDbReference() const;

    // Bytes held for this record: the text plus the document's pool.
    size_t GetHeldBytes() const;

    CString m_strFileName;
    uint32_t m_nFileSize = 0;
    int64_t m_nStartTime = 0; // 0: no start time
    CString m_strMode;
    CString m_strSerialNum;
    ORB600RawState m_rawState = ORB600RawState::NotStored;

private:
    // The document's strings point into m_pText: declared first, destroyed last.
    std::unique_ptr<char[]> m_pText;
    size_t m_nTextSize = 0; // buffer size, final zero included
    JsonDocument m_doc;
    rapidjson::ParseResult m_parseResult;
    bool m_bOutOfMemory = false;
};

// Owned records, addressed by index; a record never moves once allocated.
using CORB600JsonArray = std::vector<std::unique_ptr<CORB600Json>>;
