/*
 * Decodes a whole file image held in memory into CHostFileContents. ReadHostFile checks the
 * header, then one CBlockReader walks the blocks through ReadLists and ReadAxes, and ReadRows
 * takes the rest of the file. The order matters: ReadAxes needs the CHAN value from the lists, and
 * ReadRows relies on the DataOffset that ReadAxes has compared with the reader's position. The
 * first fault ends the work with a message in strError, and contents then keeps what was decoded
 * up to there.
 */
#include "HostFileReader.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads blocks in file order and insists that each begins where the last ended.
class CBlockReader {
public:
    // Keeps the data pointer and the reference to strError, so both must outlive the reader. nSize
    // must be at least the header size, where m_nPos starts; otherwise the subtractions m_nSize -
    // m_nPos would wrap.
    CBlockReader(const uint8_t* pData, size_t nSize, std::string& strError)
        : m_pData(pData), m_nSize(nSize), m_strError(strError)
    {
    }

    template <typename Entry>
    bool List(const char* pszWhat, uint32_t nOffset, std::vector<Entry>& arrEntries)
    {
        if (!At(pszWhat, nOffset))
            return false;
        uint32_t count;
        if (!Take(pszWhat, &count, sizeof(count)))
            return false;
        // Checked before resize, so a corrupt count cannot cause a huge allocation. Dividing the
        // remaining bytes avoids the overflow that count * sizeof(Entry) could have: 2880 bytes
        // left allow at most 10 TextEntry of 288 bytes.
        if (count > (m_nSize - m_nPos) / sizeof(Entry))
            return Fail(pszWhat, "count runs beyond the end of the file");
        arrEntries.resize(count);
        // An empty list is valid and skips Take, because data() of an empty vector may be null and
        // must not go to memcpy.
        return count == 0 || Take(pszWhat, arrEntries.data(), count * sizeof(Entry));
    }

    bool Single(const char* pszWhat, uint32_t nOffset, host::ValueEntry& entry)
    {
        std::vector<host::ValueEntry> list;
        if (!List(pszWhat, nOffset, list))
            return false;
        // A single record is stored as a list too, with a count of 1 ahead of its entry.
        if (list.size() != 1)
            return Fail(pszWhat, "must hold exactly one entry");
        entry = list[0];
        return true;
    }

    bool Fail(const char* pszWhat, const char* pszWhy)
    {
        char buf[200];
        std::snprintf(buf, sizeof(buf), "%s: %s", pszWhat, pszWhy);
        m_strError = buf;
        return false;
    }

    size_t Position() const { return m_nPos; }

private:
    bool At(const char* pszWhat, uint32_t nOffset)
    {
        // Equality rules out gaps and overlaps alike. The first block must start at 8480; after a
        // NAME list of ten entries the TIME list must start at 8480 + 2884 = 11364.
        if (nOffset != m_nPos) {
            char buf[200];
            std::snprintf(buf, sizeof(buf), "%s: offset %u, expected %zu", pszWhat,
                          static_cast<unsigned>(nOffset), m_nPos);
            m_strError = buf;
            return false;
        }
        return true;
    }

    bool Take(const char* pszWhat, void* pDest, size_t nSize)
    {
        // m_nPos advances only after this check, so it stays within m_nSize and the subtraction
        // cannot wrap.
        if (nSize > m_nSize - m_nPos)
            return Fail(pszWhat, "runs beyond the end of the file");
        std::memcpy(pDest, m_pData + m_nPos, nSize);
        m_nPos += nSize;
        return true;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = sizeof(host::HostFileHeader);
    std::string& m_strError;
};

// Looks for the first zero within nSize bytes and then requires zeros up to the field's end. A
// field filled to its last byte fails, so the text fields that pass can be handled as C strings.
bool IsTerminated(const char* pField, size_t nSize)
{
    const char* end = static_cast<const char*>(std::memchr(pField, 0, nSize));
    if (!end)
        return false;
    for (const char* p = end; p < pField + nSize; ++p)
        if (*p)
            return false; // bytes after the terminator must be zero
    return true;
}

// Serves TextEntry and LongTextEntry alike: sizeof takes the length from the entry's own array,
// 256 or 512 bytes for Text.
template <typename Entry>
bool CheckTexts(const std::vector<Entry>& arrEntries, const char* pszWhat, std::string& strError)
{
    for (const Entry& e : arrEntries) {
        if (!IsTerminated(e.Id, sizeof(e.Id)) || !IsTerminated(e.Text, sizeof(e.Text))) {
            strError = std::string(pszWhat) + ": a text field is not terminated and zero-filled";
            return false;
        }
    }
    return true;
}

// Number of comma-separated fields.
int FieldCount(const char* pszText)
{
    // One more than the commas: "a,b,c,d" gives 4, and an empty text still counts as 1.
    int n = 1;
    for (const char* p = pszText; *p; ++p)
        n += *p == ',';
    return n;
}

} // namespace

// Searches the NAME list before the CHNM list, so the NAME entry wins if both hold the identifier.
// The pointer leads into the vectors and is valid only until they change.
const char* CHostFileContents::Text(const char* pszId) const
{
    for (const auto& e : arrNames)
        if (!std::strcmp(e.Id, pszId))
            return e.Text;
    for (const auto& e : arrChannelTexts)
        if (!std::strcmp(e.Id, pszId))
            return e.Text;
    return nullptr;
}

// Searches the TIME list, then the RTIM list; chan and dtim are separate members and are not found
// here. The result points into the vectors, as with Text.
const host::ValueEntry* CHostFileContents::Value(const char* pszId) const
{
    for (const auto& e : arrTimes)
        if (!std::strcmp(e.Id, pszId))
            return &e;
    for (const auto& e : arrRtims)
        if (!std::strcmp(e.Id, pszId))
            return &e;
    return nullptr;
}

namespace {

// The four lists and the CHAN and DTIM records, in file order.
bool ReadLists(CBlockReader& r, CHostFileContents& contents, std::string& strError)
{
    const host::HostFileHeader& h = contents.header;
    // The calls must stay in file order, since each one moves the position the next offset is
    // compared with. CHAN and DTIM lie behind the CHNM list, although their offsets stand before
    // its offset in the header.
    if (!r.List("NAME list", h.NameListOffset, contents.arrNames) ||
        !r.List("TIME list", h.TimeListOffset, contents.arrTimes) ||
        !r.List("RTIM list", h.RtimListOffset, contents.arrRtims) ||
        !r.List("CHNM list", h.ChnmListOffset, contents.arrChannelTexts) ||
        !r.Single("CHAN record", h.ChanOffset, contents.chan) ||
        !r.Single("DTIM record", h.DtimOffset, contents.dtim))
        return false;
    if (!CheckTexts(contents.arrNames, "NAME list", strError) ||
        !CheckTexts(contents.arrChannelTexts, "CHNM list", strError))
        return false;
    if (std::strcmp(contents.chan.Id, "CHAN") || std::strcmp(contents.dtim.Id, "DTIM"))
        return r.Fail("CHAN/DTIM", "wrong identifier");
    return true;
}

// The descriptors of the channel-axes CHAN counts; the rows begin after them.
bool ReadAxes(CBlockReader& r, CHostFileContents& contents)
{
    const host::HostFileHeader& h = contents.header;
    int32_t axisCount = contents.chan.nValue;
    // Four axes per channel, so these are 1, 3 or 5 channels.
    if (axisCount != 4 && axisCount != 12 && axisCount != 20)
        return r.Fail("CHAN record", "not 4, 12 or 20 channel-axes");
    contents.nChannels = axisCount / host::kAxes;
    // A file without a CHNM entry is accepted; the names are counted only when present.
    if (const char* names = contents.Text("CHNM")) {
        if (FieldCount(names) != axisCount)
            return r.Fail("CHNM list", "channel names do not match the CHAN record");
    }
    contents.arrAxes.resize(static_cast<size_t>(axisCount));
    // Runs over all 20 slots, not just the used ones: with 12 channel-axes, slots 12 to 19 must
    // hold offset 0.
    for (int k = 0; k < host::kAxisSlots; ++k) {
        char what[48];
        std::snprintf(what, sizeof(what), "AxisDescriptor %d", k);
        if (k >= axisCount) {
            if (h.AxisSlots[k].Offset != 0)
                return r.Fail(what, "slot of an absent channel is not zero");
            continue;
        }
        if (!r.List(what, h.AxisSlots[k].Offset, contents.arrAxes[static_cast<size_t>(k)]))
            return false;
    }
    // Also ensures that DataOffset does not exceed the file size, which ReadRows needs for nSize -
    // h.DataOffset.
    if (h.DataOffset != r.Position())
        return r.Fail("DataOffset", "is not the end of the last AxisDescriptor");
    return true;
}

// RowCount rows of equal width fill the file from DataOffset to its end.
bool ReadRows(const uint8_t* pData, size_t nSize, CBlockReader& r, CHostFileContents& contents,
              uint32_t nValuesPerRow)
{
    const host::HostFileHeader& h = contents.header;
    const host::ValueEntry* rtim = contents.Value("RTIM");
    // RowCount is rounded to float like the stored value, so large counts still match: 16777217 is
    // compared as 16777216.
    if (rtim && rtim->fValue != static_cast<float>(h.RowCount))
        return r.Fail("RTIM", "row count differs from RowCount");

    size_t dataBytes = nSize - h.DataOffset;
    // Handled apart because a row count of 0 would make the divisor below zero.
    if (h.RowCount == 0) {
        if (dataBytes != 0)
            return r.Fail("rows", "bytes after DataOffset but RowCount is 0");
        return true;
    }
    // In 64 bits: four bytes times a 32-bit row count does not fit 32.
    const uint64_t valueBytes = uint64_t{4} * h.RowCount;
    if (dataBytes % valueBytes != 0)
        return r.Fail("rows", "file length is not DataOffset + RowCount whole rows");
    // With 100 rows and 12000 data bytes, valueBytes is 400 and the width is 30 values.
    contents.nValuesPerRow = static_cast<uint32_t>(dataBytes / valueBytes);
    if (nValuesPerRow != 0 && contents.nValuesPerRow != nValuesPerRow)
        return r.Fail("rows", "row width differs from the expected one");
    contents.arrRows.resize(dataBytes / 4);
    if (dataBytes > 0) // rows may hold no value at all
        std::memcpy(contents.arrRows.data(), pData + h.DataOffset, dataBytes);
    return true;
}

} // namespace

bool ReadHostFile(const uint8_t* pData, size_t nSize, CHostFileContents& contents,
                  std::string& strError, uint32_t nValuesPerRow)
{
    // Drops the results of an earlier call, so a failed read cannot leave old blocks behind.
    contents = CHostFileContents();
    if (nSize < sizeof(host::HostFileHeader)) {
        strError = "shorter than the header";
        return false;
    }
    std::memcpy(&contents.header, pData, sizeof(contents.header));
    if (contents.header.Version != host::kFileVersion) {
        strError = "Version is not 5";
        return false;
    }
    if (contents.header.Complete != 1) {
        strError = "Complete is not 1: the file was not finished";
        return false;
    }
    CBlockReader r(pData, nSize, strError);
    return ReadLists(r, contents, strError) && ReadAxes(r, contents) &&
           ReadRows(pData, nSize, r, contents, nValuesPerRow);
}
