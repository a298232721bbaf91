/*
 * Parses a measurement's JSON text in place and answers questions about its members. SetText hands
 * over the buffer, Parse builds the document on it, IsMeasurement tells whether the expected
 * objects are there, and Fill copies out the fields the list shows. The document may point into
 * the text, so the two are replaced together. Lookups of missing or mistyped members give null, 0
 * or empty text, so they chain without checks. Parse memory comes through an allocator that throws
 * when refused, which Parse turns into a failed result.
 */
#include "ORB600Json.h"

#include <rapidjson/reader.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// The limit is shared by all threads, but each parse counts down its own allowance, so parallel
// parses do not use up each other's.
std::atomic<size_t> s_nParseLimit{0}; // 0: none
thread_local size_t s_nParseLeft = 0; // of the limit, in this thread's running parse

// Throwing unwinds the reader at once, up to the catch in Parse. A null for a size of 0 is no
// failure.
void* Checked(void* pBlock, size_t nSize)
{
    if (!pBlock && nSize)
        throw std::bad_alloc();
    return pBlock;
}

// Counts what is requested, not what is held: freed blocks are not credited, and a block grown
// from 100 to 150 bytes uses 250 of the allowance.
bool WithinLimit(size_t nSize)
{
    if (s_nParseLimit == 0)
        return true;
    if (nSize > s_nParseLeft)
        return false;
    s_nParseLeft -= nSize;
    return true;
}

// The lookups return references, so "not there" needs a value that outlives the call.
const JsonValue s_null;

const char* const kModeTexts[] = {"Vib", "HA", "WB"};
const char* const s_modeNames[] = {"Vibration", "HandArm", "WholeBody"};
// Thirteen names for the indexes 0 to 12; ClampWeighting holds the same upper bound and must
// change with this table.
const char* const s_weightings[] = {"Ws", "Fa", "Fb", "Fc", "Wh", "Wm", "Wb",
                                    "Wc", "Wd", "We", "Wg", "Wj", "Wk"};

// Member names of "MeasProperties", in the order of ORB600Setting.
const char* const s_settingNames[] = {
    "TAG_REPORT_HEADER_0_6", "TAG_REPORT_HEADER_1_7", "TAG_REPORT_HEADER_2_8",
    "TAG_OPERATING_MODE_20", "TAG_WEIGHTING_X_37",    "TAG_WEIGHTING_Y_38",
    "TAG_WEIGHTING_Z_39",    "TAG_GAIN_X_22",         "TAG_GAIN_Y_23",
    "TAG_GAIN_Z_24",         "TAG_SUM_FACTOR_KX_34",  "TAG_SUM_FACTOR_KY_35",
    "TAG_SUM_FACTOR_KZ_36",  "TAG_SENSITIVITY_X_46",  "TAG_SENSITIVITY_Y_47",
    "TAG_SENSITIVITY_Z_48",  "TAG_DB_REFERENCE_51",   "TAG_EXPOSURELIMIT_65",
    "TAG_EXPOSUREACTION_66",
};
// Checks the number of names, not their order: two swapped names would still compile and read each
// other's member.
static_assert(std::size(s_settingNames) == static_cast<size_t>(ORB600Setting::ExposureAction) + 1,
              "a name for every setting");

// Where the file describes each spectrum, in the order of ORB600Spectrum.
struct CSpectrumMembers {
    const char* pszFlag; // in "MeasProperties"
    const char* pszStart;
    const char* pszCount; // both in "TimeHistoryColumns"
    int nFraction;
    const char* pszName;
};
const CSpectrumMembers s_spectra[] = {
    {"TAG_FULL_OCTAVE_54", "OBA1_1_Start", "OBA1_1_Count", 1, "1/1-octave"},
    {"TAG_THIRD_OCTAVE_55", "OBA1_3_Start", "OBA1_3_Count", 3, "1/3-octave"},
};
static_assert(std::size(s_spectra) == std::size(kORB600Spectra), "members of every spectrum");

const char* SettingName(ORB600Setting setting)
{
    return s_settingNames[static_cast<size_t>(setting)];
}

// Forwards the reader's events to the document and stops the parse, before
// the reader recurses further, once the nesting gets too deep.
class CDepthLimit {
public:
    explicit CDepthLimit(JsonDocument& doc) : m_doc(doc) {}

    bool Null() { return m_doc.Null(); }
    bool Bool(bool bValue) { return m_doc.Bool(bValue); }
    bool Int(int nValue) { return m_doc.Int(nValue); }
    bool Uint(unsigned nValue) { return m_doc.Uint(nValue); }
    bool Int64(int64_t nValue) { return m_doc.Int64(nValue); }
    bool Uint64(uint64_t nValue) { return m_doc.Uint64(nValue); }
    bool Double(double dValue) { return m_doc.Double(dValue); }
    bool RawNumber(const char* pchText, rapidjson::SizeType nLength, bool bCopy)
    {
        return m_doc.RawNumber(pchText, nLength, bCopy);
    }
    bool String(const char* pchText, rapidjson::SizeType nLength, bool bCopy)
    {
        return m_doc.String(pchText, nLength, bCopy);
    }
    bool Key(const char* pchText, rapidjson::SizeType nLength, bool bCopy)
    {
        return m_doc.Key(pchText, nLength, bCopy);
    }
    // Enter comes first, so a level that is refused never reaches the document.
    bool StartObject() { return Enter() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType nMembers)
    {
        --m_nDepth;
        return m_doc.EndObject(nMembers);
    }
    bool StartArray() { return Enter() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType nElements)
    {
        --m_nDepth;
        return m_doc.EndArray(nElements);
    }

private:
    // Objects and arrays share one count. False makes the reader stop with kParseErrorTermination.
    bool Enter() { return ++m_nDepth <= kORB600MaxJsonDepth; }

    JsonDocument& m_doc; // not owned
    unsigned m_nDepth = 0;
};

// Runs the reader for Document::Populate, which moves the root into place
// only when the parse succeeds.
struct CInsituParse {
    // Must end with a null character and outlive the document: the parse decodes strings inside
    // this buffer, and the values refer to them there.
    char* pText;
    rapidjson::ParseResult result;

    bool operator()(JsonDocument& doc)
    {
        rapidjson::InsituStringStream stream(pText);
        // The reader's own stack uses the same allocator, so it counts against the limit and
        // throws like the document.
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, CJsonBaseAllocator> reader;
        CDepthLimit handler(doc);
        result = reader.Parse<rapidjson::kParseDefaultFlags | rapidjson::kParseInsituFlag>(stream,
                                                                                           handler);
        return !result.IsError();
    }
};

} // namespace

void* CJsonBaseAllocator::Malloc(size_t nSize)
{
    if (!nSize)
        return nullptr;
    // A request over the limit is treated just like a failed malloc.
    return Checked(WithinLimit(nSize) ? std::malloc(nSize) : nullptr, nSize);
}

void* CJsonBaseAllocator::Realloc(void* pOriginal, size_t, size_t nNewSize)
{
    if (!nNewSize) {
        std::free(pOriginal);
        return nullptr;
    }
    // On failure the original block stays with its owner, who frees it.
    return Checked(WithinLimit(nNewSize) ? std::realloc(pOriginal, nNewSize) : nullptr, nNewSize);
}

void CJsonBaseAllocator::Free(void* pBlock)
{
    std::free(pBlock);
}

// Call it while no parse is running: a parse loads its allowance from the limit once, at its
// start.
void SetJsonParseMemoryLimit(size_t nBytes)
{
    s_nParseLimit = nBytes;
}

const char* const kORB600QuantityAxisNames[kORB600QuantityAxisCount] = {
    "rms_x", "peak_x",  "vdv_x",    "min_x",   "max_x",   "rms_y", "peak_y",
    "vdv_y", "min_y",   "max_y",    "rms_z",   "peak_z",  "vdv_z", "min_z",
    "max_z", "rms_sum", "peak_sum", "min_sum", "max_sum",
};

// Takes a value of any type, so a chain such as GetSettings ends in null when a step is missing.
const JsonValue& JsonMember(const JsonValue& object, const char* pszName)
{
    if (!object.IsObject())
        return s_null;
    // FindMember searches in member order, so the first of two equal names wins.
    JsonValue::ConstMemberIterator it = object.FindMember(pszName);
    return it != object.MemberEnd() ? it->value : s_null;
}

int JsonInt(const JsonValue& value)
{
    // A number that is not a 32-bit integer also gives 0, such as 3.0 or 3000000000; callers
    // cannot tell that from a stored 0.
    return value.IsInt() ? value.GetInt() : 0;
}

int64_t JsonInt64(const JsonValue& value)
{
    return value.IsInt64() ? value.GetInt64() : 0;
}

double JsonNumber(const JsonValue& value)
{
    // Integers count as numbers here: a stored 5 gives 5.0.
    return value.IsNumber() ? value.GetDouble() : 0.0;
}

CString JsonText(const JsonValue& value)
{
    if (!value.IsString())
        return CString();
    return CString(std::string(value.GetString(), value.GetStringLength()));
}

uint32_t JsonArraySize(const JsonValue& value)
{
    return value.IsArray() ? value.Size() : 0;
}

const JsonValue& JsonElement(const JsonValue& array, uint32_t nIndex)
{
    if (!array.IsArray() || nIndex >= array.Size())
        return s_null;
    return array[nIndex];
}

// Takes what lies between the first and the last underscore: "TAG_SUM_FACTOR_KX_34" gives
// "SUM_FACTOR_KX". With fewer than two underscores the label is empty.
std::string TagLabel(const char* pszSettingName)
{
    const char* first = std::strchr(pszSettingName, '_');
    const char* last = std::strrchr(pszSettingName, '_');
    if (!first || first == last)
        return std::string();
    return std::string(first + 1, last);
}

std::string ORB600SettingLabel(ORB600Setting setting)
{
    return TagLabel(SettingName(setting));
}

int ClampOperatingMode(int nMode)
{
    // Keeps the index inside the three-entry mode tables: -1 becomes 0 ("Vib"), 7 becomes 2
    // ("WB").
    return nMode < 0 ? 0 : nMode > 2 ? 2 : nMode;
}

const char* OperatingModeText(int nMode)
{
    return kModeTexts[ClampOperatingMode(nMode)];
}

const char* OperatingModeName(int nMode)
{
    return s_modeNames[ClampOperatingMode(nMode)];
}

int ClampWeighting(int nIndex)
{
    return nIndex < 0 ? 0 : nIndex > 12 ? 12 : nIndex;
}

const char* WeightingName(int nIndex)
{
    return s_weightings[ClampWeighting(nIndex)];
}

void CORB600Json::SetText(std::unique_ptr<char[]> pText, size_t nLength)
{
    // The old document may point into the old text: drop it first.
    m_doc.SetNull();
    // The pool is emptied only after the root is null, so that no value refers to freed memory.
    m_doc.GetAllocator().Clear();
    m_pText = std::move(pText);
    // Counts the terminator written below, so the buffer needs room for nLength + 1 characters: a
    // text of 100 is held as 101.
    m_nTextSize = m_pText ? nLength + 1 : 0;
    if (m_pText)
        m_pText[nLength] = '\0';
}

// Meant to run once per SetText, since parsing in place rewrites the text it reads.
bool CORB600Json::Parse()
{
    m_doc.SetNull();
    if (!m_pText) {
        m_parseResult.Set(rapidjson::kParseErrorDocumentEmpty, 0);
        return false;
    }
    CInsituParse parse{m_pText.get(), {}};
    m_bOutOfMemory = false;
    // Set before Populate, whose allocations on this thread draw on it.
    s_nParseLeft = s_nParseLimit;
    try {
        m_doc.Populate(parse);
    } catch (const std::bad_alloc&) {
        // What the document took is given back; the record stays empty.
        m_doc.SetNull();
        m_doc.GetAllocator().Clear();
        // Too deep a nesting ends with the same termination code; this flag tells the two apart.
        m_bOutOfMemory = true;
        m_parseResult.Set(rapidjson::kParseErrorTermination, 0);
        return false;
    }
    m_parseResult = parse.result;
    return !m_parseResult.IsError();
}

bool CORB600Json::IsMeasurement() const
{
    return m_doc.IsObject() && GetColumns().IsObject();
}

const JsonValue& CORB600Json::GetSettings() const
{
    return JsonMember(JsonMember(m_doc, "MeasurementProperties"), "MeasProperties");
}

// Needs a parsed document; absent members leave 0 or empty text. The raw state comes from the
// meter's flag alone: Found is set without looking for a file.
void CORB600Json::Fill(const CString& strFileName, uint32_t nFileSize)
{
    m_strFileName = strFileName;
    m_nFileSize = nFileSize;
    const JsonValue& header = GetHeader();
    m_nStartTime = JsonInt64(JsonMember(header, "StartDateTime"));
    m_strSerialNum = JsonText(JsonMember(header, "SerialNum"));
    // A file without an operating mode reads as 0 and is listed as "Vib".
    m_strMode = OperatingModeText(GetSettingInt(ORB600Setting::OperatingMode));
    // Any value but 0 says the meter stored a raw signal.
    m_rawState = JsonInt(JsonMember(GetSettings(), "TAG_STORE_RAW_53")) != 0
                     ? ORB600RawState::Found
                     : ORB600RawState::NotStored;
}

int CORB600Json::GetSettingInt(ORB600Setting setting) const
{
    return JsonInt(JsonMember(GetSettings(), SettingName(setting)));
}

double CORB600Json::GetSettingNumber(ORB600Setting setting) const
{
    return JsonNumber(JsonMember(GetSettings(), SettingName(setting)));
}

CString CORB600Json::GetSettingText(ORB600Setting setting) const
{
    return JsonText(JsonMember(GetSettings(), SettingName(setting)));
}

bool CORB600Json::HasFullOctave() const
{
    return GetSpectrum(ORB600Spectrum::FullOctave).bPresent;
}

bool CORB600Json::HasThirdOctave() const
{
    return GetSpectrum(ORB600Spectrum::ThirdOctave).bPresent;
}

double CORB600Json::GetDbReference() const
{
    // A missing setting reads as 0 and so selects 0.00001; any other integer selects 0.000001.
    return GetSettingInt(ORB600Setting::DbReference) == 0 ? 0.00001 : 0.000001;
}

CORB600SpectrumInfo CORB600Json::GetSpectrum(ORB600Spectrum spectrum) const
{
    const CSpectrumMembers& members = s_spectra[static_cast<size_t>(spectrum)];
    const JsonValue& columns = GetColumns();
    CORB600SpectrumInfo info;
    // Only 1 means present, unlike the raw signal flag, where any value but 0 counts. Start and
    // count are filled in regardless, so bPresent has to be asked first.
    info.bPresent = JsonInt(JsonMember(GetSettings(), members.pszFlag)) == 1;
    info.nFraction = members.nFraction;
    info.pszName = members.pszName;
    info.nStart = JsonInt(JsonMember(columns, members.pszStart));
    info.nBands = JsonInt(JsonMember(columns, members.pszCount));
    return info;
}

int32_t CORB600Json::GetColumnPosition(int nQuantityAxis) const
{
    // 0 also stands for a column the file does not name. Index 1, for example, looks up "peak_x".
    if (nQuantityAxis < 0 || nQuantityAxis >= kORB600QuantityAxisCount)
        return 0;
    return JsonInt(JsonMember(GetColumns(), kORB600QuantityAxisNames[nQuantityAxis]));
}

uint64_t CORB600Json::GetContentHash() const
{
    // Hashes the buffer as it is now, terminator included. Parsing in place alters it, so hashes
    // are comparable only when taken at the same stage, before or after Parse. Without a text the
    // result is the hash of no bytes.
    return Fnv1a64(m_pText.get(), m_pText ? m_nTextSize : 0);
}

uint64_t Fnv1a64(const void* pData, size_t nLength)
{
    // The start value and multiplier of 64-bit FNV-1a; the product wraps modulo 2^64. Hand-over
    // lines store this hash, so changing it would make texts already written fail their checks.
    uint64_t nHash = 14695981039346656037ull;
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    for (size_t i = 0; i < nLength; ++i)
        nHash = (nHash ^ p[i]) * 1099511628211ull;
    return nHash;
}

// Capacity counts whole pool chunks, unused room included. It is reached through GetAllocator,
// which is not const, hence the cast; nothing is modified.
size_t CORB600Json::GetHeldBytes() const
{
    // The document's pool is shared by nothing else; the parse stack is gone.
    return m_nTextSize + const_cast<JsonDocument&>(m_doc).GetAllocator().Capacity();
}
