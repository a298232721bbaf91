// CORB600Json: one parsed measurement file of the meter, and typed reads of
// what the rest of the tool needs from it. The meter's member names stay in
// this module.
#pragma once

#include "ZrFileSystem.h"
#include "framework/AfxString.h"
#include "framework/Object.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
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

// For tests: the bytes one parse may allocate, or 0 for no limit. Each
// parse, on whichever thread, has the whole limit to itself.
void SetJsonParseMemoryLimit(size_t nBytes);

// Nesting deeper than this fails to parse: the reader recurses once per
// level, and a hostile file must not exhaust the stack.
constexpr unsigned kORB600MaxJsonDepth = 1000;

// Reading kinds. A missing member, or one of another JSON type than the kind
// asks for, reads as the kind's default; nothing here fails or asserts.
const JsonValue& JsonMember(const JsonValue& object, const char* pszName);
int JsonInt(const JsonValue& value);       // signed 32-bit integer, else 0
int64_t JsonInt64(const JsonValue& value); // signed 64-bit integer, else 0
double JsonNumber(const JsonValue& value); // any number, else 0
CString JsonText(const JsonValue& value);  // string bytes, else empty
uint32_t JsonArraySize(const JsonValue& value);
const JsonValue& JsonElement(const JsonValue& array, uint32_t nIndex);

// Operating mode and weighting tables; out-of-range indexes are clamped.
int ClampOperatingMode(int nMode);
const char* OperatingModeText(int nMode); // "Vib", "HA", "WB"
const char* OperatingModeName(int nMode); // "Vibration", "HandArm", "WholeBody"
int ClampWeighting(int nIndex);
const char* WeightingName(int nIndex); // "Ws" .. "Wk"

// The nineteen quantity-axis names of "TimeHistoryColumns", axis by axis
// ("_x" first), within an axis in the order rms, peak, vdv, min, max.
constexpr int kORB600QuantityAxisCount = 19;
extern const char* const kORB600QuantityAxisNames[kORB600QuantityAxisCount];

// The settings the conversion carries into the host file.
enum class ORB600Setting {
    ReportHeader0,
    ReportHeader1,
    ReportHeader2,
    OperatingMode,
    WeightingX,
    WeightingY,
    WeightingZ,
    GainX,
    GainY,
    GainZ,
    SumFactorKx,
    SumFactorKy,
    SumFactorKz,
    SensitivityX,
    SensitivityY,
    SensitivityZ,
    DbReference,
    ExposureLimit,
    ExposureAction,
};

// The text strictly between the first and the last underscore of a setting
// name: "TAG_SUM_FACTOR_KX_34" gives "SUM_FACTOR_KX"; empty with fewer than two.
std::string TagLabel(const char* pszSettingName);
// The setting's label in the host file: TagLabel of its member name.
std::string ORB600SettingLabel(ORB600Setting setting);

// The two octave spectra a time-history row may carry after its columns.
enum class ORB600Spectrum {
    FullOctave,
    ThirdOctave,
};
constexpr ORB600Spectrum kORB600Spectra[] = {ORB600Spectrum::FullOctave,
                                             ORB600Spectrum::ThirdOctave};

// A spectrum as the file describes it; start and band count as read, unchecked.
struct CORB600SpectrumInfo {
    bool bPresent = false;    // its settings flag is 1
    int nFraction = 1;        // bands per octave: 1 or 3
    const char* pszName = ""; // "1/1-octave" or "1/3-octave"
    int32_t nStart = 0;       // cell of the first band's first value
    int32_t nBands = 0;
};

// One row of "TimeHistory", read cell by cell without going past its end.
class CORB600Row {
public:
    explicit CORB600Row(const JsonValue& row)
        : m_pCells(row.IsArray() ? row.Begin() : nullptr), m_nSize(row.IsArray() ? row.Size() : 0)
    {
    }

    uint32_t GetSize() const { return m_nSize; }
    // The cell as the nearest float; 0 outside the row or when it is no number.
    float GetCell(int64_t nPosition) const
    {
        if (nPosition < 0 || nPosition >= static_cast<int64_t>(m_nSize))
            return 0.0f;
        return static_cast<float>(JsonNumber(m_pCells[nPosition]));
    }

private:
    const JsonValue* m_pCells; // into the record's document
    uint32_t m_nSize;
};

// The rows of "TimeHistory"; a history that is missing or no array has none.
class CORB600Rows {
public:
    explicit CORB600Rows(const JsonValue& rows) : m_rows(rows) {}

    uint32_t GetCount() const { return JsonArraySize(m_rows); }
    // An empty row past the end.
    CORB600Row GetRow(uint32_t nIndex) const { return CORB600Row(JsonElement(m_rows, nIndex)); }

private:
    const JsonValue& m_rows; // of the record's document
};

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
    // Copies the listing's name and size and the header fields. The raw state
    // is NotStored or Found here; the raw-file lookup turns Found into Missing.
    void Fill(const CString& strFileName, uint32_t nFileSize);

    const JsonDocument& GetDocument() const { return m_doc; }
    const JsonValue& GetHeader() const { return JsonMember(m_doc, "Header"); }
    // "MeasProperties" inside "MeasurementProperties", never the outer object.
    const JsonValue& GetSettings() const;
    const JsonValue& GetColumns() const { return JsonMember(m_doc, "TimeHistoryColumns"); }
    const JsonValue& GetTimeHistory() const { return JsonMember(m_doc, "TimeHistory"); }

    // A setting read by its reading kind (see JsonInt, JsonNumber, JsonText).
    int GetSettingInt(ORB600Setting setting) const;
    double GetSettingNumber(ORB600Setting setting) const;
    CString GetSettingText(ORB600Setting setting) const;

    bool HasFullOctave() const;
    bool HasThirdOctave() const;
    double GetDbReference() const;
    CORB600SpectrumInfo GetSpectrum(ORB600Spectrum spectrum) const;

    // The cell of a quantity axis (an index of kORB600QuantityAxisNames) in
    // every row; 0 when the file names none or not as an integer.
    int32_t GetColumnPosition(int nQuantityAxis) const;
    CORB600Rows GetRows() const { return CORB600Rows(GetTimeHistory()); }
    uint32_t GetRowCount() const { return GetRows().GetCount(); }

    // Bytes held for this record: the text plus the document's pool.
    size_t GetHeldBytes() const;
    // Of the text as parsed in place: equal files give equal hashes.
    uint64_t GetContentHash() const;

    CString m_strFileName;
    uint32_t m_nFileSize = 0;
    int64_t m_nStartTime = 0; // 0: no start time
    CString m_strMode;
    CString m_strSerialNum;
    ORB600RawState m_rawState = ORB600RawState::NotStored;
    // The files as listed: whatever lies at their paths later is checked
    // against these before it is handed over.
    CZrFileStamp m_stamp;
    CZrFileStamp m_rawStamp; // when its raw file was found

private:
    // The document's strings point into m_pText: declared first, destroyed last.
    std::unique_ptr<char[]> m_pText;
    size_t m_nTextSize = 0; // buffer size, final zero included
    JsonDocument m_doc;
    rapidjson::ParseResult m_parseResult;
    bool m_bOutOfMemory = false;
};

// FNV-1a, 64 bits: a quick hash for identity, not for secrecy.
uint64_t Fnv1a64(const void* pData, size_t nLength);

// Owned records, addressed by index; a record never moves once allocated.
using CORB600JsonArray = std::vector<std::unique_ptr<CORB600Json>>;
