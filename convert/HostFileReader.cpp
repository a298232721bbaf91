#include "HostFileReader.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads blocks in file order and insists that each begins where the last ended.
class BlockReader {
public:
    BlockReader(const uint8_t* data, size_t size, std::string& error)
        : m_pData(data), m_nSize(size), m_strError(error)
    {
    }

    template <typename Entry>
    bool List(const char* what, uint32_t offset, std::vector<Entry>& entries)
    {
        if (!At(what, offset))
            return false;
        uint32_t count;
        if (!Take(what, &count, sizeof(count)))
            return false;
        if (count > (m_nSize - m_nPos) / sizeof(Entry))
            return Fail(what, "count runs beyond the end of the file");
        entries.resize(count);
        return count == 0 || Take(what, entries.data(), count * sizeof(Entry));
    }

    bool Single(const char* what, uint32_t offset, host::ValueEntry& entry)
    {
        std::vector<host::ValueEntry> list;
        if (!List(what, offset, list))
            return false;
        if (list.size() != 1)
            return Fail(what, "must hold exactly one entry");
        entry = list[0];
        return true;
    }

    bool Fail(const char* what, const char* why)
    {
        char buf[200];
        std::snprintf(buf, sizeof(buf), "%s: %s", what, why);
        m_strError = buf;
        return false;
    }

    size_t Position() const { return m_nPos; }

private:
    bool At(const char* what, uint32_t offset)
    {
        if (offset != m_nPos) {
            char buf[200];
            std::snprintf(buf, sizeof(buf), "%s: offset %u, expected %zu", what,
                          static_cast<unsigned>(offset), m_nPos);
            m_strError = buf;
            return false;
        }
        return true;
    }

    bool Take(const char* what, void* dest, size_t n)
    {
        if (n > m_nSize - m_nPos)
            return Fail(what, "runs beyond the end of the file");
        std::memcpy(dest, m_pData + m_nPos, n);
        m_nPos += n;
        return true;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = sizeof(host::HostFileHeader);
    std::string& m_strError;
};

bool IsTerminated(const char* field, size_t size)
{
    const char* end = static_cast<const char*>(std::memchr(field, 0, size));
    if (!end)
        return false;
    for (const char* p = end; p < field + size; ++p)
        if (*p)
            return false; // bytes after the terminator must be zero
    return true;
}

template <typename Entry>
bool CheckTexts(const std::vector<Entry>& entries, const char* what, std::string& error)
{
    for (const Entry& e : entries) {
        if (!IsTerminated(e.Id, sizeof(e.Id)) || !IsTerminated(e.Text, sizeof(e.Text))) {
            error = std::string(what) + ": a text field is not terminated and zero-filled";
            return false;
        }
    }
    return true;
}

// Number of comma-separated fields.
int FieldCount(const char* text)
{
    int n = 1;
    for (const char* p = text; *p; ++p)
        n += *p == ',';
    return n;
}

} // namespace

const char* CHostFileContents::Text(const char* id) const
{
    for (const auto& e : names)
        if (!std::strcmp(e.Id, id))
            return e.Text;
    for (const auto& e : channelTexts)
        if (!std::strcmp(e.Id, id))
            return e.Text;
    return nullptr;
}

const host::ValueEntry* CHostFileContents::Value(const char* id) const
{
    for (const auto& e : times)
        if (!std::strcmp(e.Id, id))
            return &e;
    for (const auto& e : rtims)
        if (!std::strcmp(e.Id, id))
            return &e;
    return nullptr;
}

bool ReadHostFile(const uint8_t* data, size_t size, CHostFileContents& out, std::string& error,
                  uint32_t valuesPerRow)
{
    out = CHostFileContents();
    if (size < sizeof(host::HostFileHeader)) {
        error = "shorter than the header";
        return false;
    }
    std::memcpy(&out.header, data, sizeof(out.header));
    const host::HostFileHeader& h = out.header;
    if (h.Version != host::kFileVersion) {
        error = "Version is not 5";
        return false;
    }
    if (h.Complete != 1) {
        error = "Complete is not 1: the file was not finished";
        return false;
    }

    BlockReader r(data, size, error);
    if (!r.List("NAME list", h.NameListOffset, out.names) ||
        !r.List("TIME list", h.TimeListOffset, out.times) ||
        !r.List("RTIM list", h.RtimListOffset, out.rtims) ||
        !r.List("CHNM list", h.ChnmListOffset, out.channelTexts) ||
        !r.Single("CHAN record", h.ChanOffset, out.chan) ||
        !r.Single("DTIM record", h.DtimOffset, out.dtim))
        return false;
    if (!CheckTexts(out.names, "NAME list", error) ||
        !CheckTexts(out.channelTexts, "CHNM list", error))
        return false;
    if (std::strcmp(out.chan.Id, "CHAN") || std::strcmp(out.dtim.Id, "DTIM"))
        return r.Fail("CHAN/DTIM", "wrong identifier");

    int32_t axisCount = out.chan.nValue;
    if (axisCount != 4 && axisCount != 12 && axisCount != 20)
        return r.Fail("CHAN record", "not 4, 12 or 20 channel-axes");
    out.channels = axisCount / host::kAxes;
    if (const char* names = out.Text("CHNM")) {
        if (FieldCount(names) != axisCount)
            return r.Fail("CHNM list", "channel names do not match the CHAN record");
    }
    out.axes.resize(static_cast<size_t>(axisCount));
    for (int k = 0; k < host::kAxisSlots; ++k) {
        char what[48];
        std::snprintf(what, sizeof(what), "AxisDescriptor %d", k);
        if (k >= axisCount) {
            if (h.AxisSlots[k].Offset != 0)
                return r.Fail(what, "slot of an absent channel is not zero");
            continue;
        }
        if (!r.List(what, h.AxisSlots[k].Offset, out.axes[static_cast<size_t>(k)]))
            return false;
    }
    if (h.DataOffset != r.Position())
        return r.Fail("DataOffset", "is not the end of the last AxisDescriptor");

    const host::ValueEntry* rtim = out.Value("RTIM");
    if (rtim && rtim->fValue != static_cast<float>(h.RowCount))
        return r.Fail("RTIM", "row count differs from RowCount");

    size_t dataBytes = size - h.DataOffset;
    if (h.RowCount == 0) {
        if (dataBytes != 0)
            return r.Fail("rows", "bytes after DataOffset but RowCount is 0");
        return true;
    }
    // In 64 bits: four bytes times a 32-bit row count does not fit 32.
    const uint64_t valueBytes = uint64_t{4} * h.RowCount;
    if (dataBytes % valueBytes != 0)
        return r.Fail("rows", "file length is not DataOffset + RowCount whole rows");
    out.valuesPerRow = static_cast<uint32_t>(dataBytes / valueBytes);
    if (valuesPerRow != 0 && out.valuesPerRow != valuesPerRow)
        return r.Fail("rows", "row width differs from the expected one");
    out.rows.resize(dataBytes / 4);
    if (dataBytes > 0) // rows may hold no value at all
        std::memcpy(out.rows.data(), data + h.DataOffset, dataBytes);
    return true;
}
