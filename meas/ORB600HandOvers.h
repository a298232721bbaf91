// CORB600HandOvers: which measurements were handed over to the host, and
// when. It means "handed over on that date", not "in the host now": the
// user may have deleted them there since.
//
// A measurement is known on the meter by its serial number and start time,
// which a cleared meter never reuses (it reuses names: the name is checked
// too); a file that lacks them by its content. The record's text is one
// line per hand-over, each with its own check, appended as they happen; a
// line cut short by a crash is the last and is passed over, any other line
// that fails its check makes the text damaged.
#pragma once

#include "ORB600Json.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CORB600HandOvers {
public:
    // Hand-overs kept when the text is written anew; the oldest fall out.
    static constexpr size_t kKeptEntries = 3000;
    // Lines the text may grow to by appending before it is written anew.
    static constexpr size_t kMaxLines = 4000;

    // What identifies the measurement: "S<serial>@<start time>" or, without
    // both, "C<content hash>".
    static std::string KeyOf(const CORB600Json& record);
    // One line of the text, its end of line included.
    static std::string FormatLine(const CORB600Json& record, int64_t nHandedOver);

    // Reads a record's text. False when it is damaged: then nothing is kept.
    bool Parse(const std::string& text);
    void Add(const CORB600Json& record, int64_t nHandedOver);
    // The time of the latest hand-over of the measurement, 0 for none.
    int64_t LastHandOver(const CORB600Json& record) const;
    // Lines the text held, or has had added since it was read.
    size_t GetLineCount() const { return m_nLines; }
    // The newest kKeptEntries hand-overs, one line each, oldest first.
    std::string Format() const;

private:
    struct Entry {
        std::string key;
        std::string name;
        int64_t nHandedOver;
    };
    void Keep(Entry entry);
    // Nothing kept; returns false for Parse.
    bool Damaged();
    static std::string EntryLine(const Entry& entry);

    // (key, name) -> latest time
    std::map<std::pair<std::string, std::string>, int64_t> m_latest;
    size_t m_nLines = 0;
};
