/*
 * Keeps the latest hand-over time of each measurement in a map and converts it to and from checked
 * lines of text. Parse replaces what is held with a text's lines, Add records one more hand-over,
 * and Format writes the map anew. KeyOf and Escaped build the map's keys on each path, so a record
 * is found again under the key its line was written with.
 */
#include "ORB600HandOvers.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

// Tabs and ends of line part the fields of a line; a serial number is the
// meter's text and may hold them.
std::string Escaped(const char* psz)
{
    std::string out;
    for (const char* p = psz; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // '%' is escaped too, so that different texts stay different: a tab becomes "%09", while
        // the characters "%09" become "%2509".
        if (c < 0x20 || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Hex64(uint64_t n)
{
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, n);
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        // Empty fields are kept, so "a", tab, tab, "b" gives three fields and Parse can rely on
        // their number.
        fields.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

} // namespace

std::string CORB600HandOvers::KeyOf(const CORB600Json& record)
{
    // Both parts are needed. The letters "S" and "C" keep the two kinds of key from ever being
    // equal.
    if (!record.m_strSerialNum.IsEmpty() && record.m_nStartTime != 0)
        return "S" + Escaped(record.m_strSerialNum) + "@" + std::to_string(record.m_nStartTime);
    return "C" + Hex64(record.GetContentHash());
}

std::string CORB600HandOvers::EntryLine(const Entry& entry)
{
    // The check covers the three fields and the tabs between them, not the tab before the check;
    // Parse must join them in the same way.
    const std::string fields =
        entry.key + "\t" + entry.name + "\t" + std::to_string(entry.nHandedOver);
    return fields + "\t" + Hex64(Fnv1a64(fields.data(), fields.size())) + "\n";
}

std::string CORB600HandOvers::FormatLine(const CORB600Json& record, int64_t nHandedOver)
{
    return EntryLine({KeyOf(record), Escaped(record.m_strFileName), nHandedOver});
}

bool CORB600HandOvers::Parse(const std::string& text)
{
    m_latest.clear();
    m_nLines = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break; // an append cut short: the hand-over it was to record
        const std::vector<std::string> fields = Fields(text.substr(at, end - at));
        at = end + 1;
        if (fields.size() != 4)
            return Damaged();
        const std::string checked = fields[0] + "\t" + fields[1] + "\t" + fields[2];
        char* pEnd = nullptr;
        const long long nTime = std::strtoll(fields[2].c_str(), &pEnd, 10);
        // The time must be a number up to the end of its field: "12x" leaves pEnd at 'x' and fails
        // even when the check matches.
        if (fields[3] != Hex64(Fnv1a64(checked.data(), checked.size())) || *pEnd)
            return Damaged();
        Keep({fields[0], fields[1], nTime});
        ++m_nLines;
    }
    return true;
}

bool CORB600HandOvers::Damaged()
{
    m_latest.clear();
    m_nLines = 0;
    return false;
}

void CORB600HandOvers::Keep(Entry entry)
{
    // A new key starts at 0, which LastHandOver reports as none. Taking the larger time makes the
    // order of the lines irrelevant.
    int64_t& nLatest = m_latest[{std::move(entry.key), std::move(entry.name)}];
    nLatest = std::max(nLatest, entry.nHandedOver);
}

void CORB600HandOvers::Add(const CORB600Json& record, int64_t nHandedOver)
{
    Keep({KeyOf(record), Escaped(record.m_strFileName), nHandedOver});
    // Counts lines, not measurements: a second hand-over of the same one adds a line but no map
    // entry.
    ++m_nLines;
}

int64_t CORB600HandOvers::LastHandOver(const CORB600Json& record) const
{
    const auto it = m_latest.find({KeyOf(record), Escaped(record.m_strFileName)});
    return it == m_latest.end() ? 0 : it->second;
}

std::string CORB600HandOvers::Format() const
{
    std::vector<Entry> entries;
    for (const auto& latest : m_latest)
        entries.push_back({latest.first.first, latest.first.second, latest.second});
    // Entries come out of the map by key and name, and the stable sort keeps that order among
    // equal times.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.nHandedOver < b.nHandedOver; });
    // With 3200 entries nFrom is 200, so the 200 oldest are left out of the text; the map keeps
    // them.
    const size_t nFrom = entries.size() > kKeptEntries ? entries.size() - kKeptEntries : 0;
    std::string text;
    for (size_t i = nFrom; i < entries.size(); ++i)
        text += EntryLine(entries[i]);
    return text;
}
