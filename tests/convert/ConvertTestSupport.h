// Records made from JSON text written in the test.
#pragma once

#include "meas/ORB600Json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// Uses EXPECT because gtest's ASSERT macros need a void function. A failed parse is therefore
// reported, but the record is still filled and returned. The length given to SetText leaves out
// the extra byte allocated here.
inline std::unique_ptr<CORB600Json> MakeRecord(const std::string& json,
                                               const char* fileName = "meas.orb6")
{
    auto record = std::make_unique<CORB600Json>();
    std::unique_ptr<char[]> text(new char[json.size() + 1]);
    std::memcpy(text.get(), json.data(), json.size());
    record->SetText(std::move(text), json.size());
    EXPECT_TRUE(record->Parse()) << json;
    EXPECT_TRUE(record->IsMeasurement()) << json;
    record->Fill(fileName, static_cast<uint32_t>(json.size()));
    return record;
}

// A measurement whose settings object holds the given members.
inline std::string WithSettings(const std::string& members, const std::string& columns = "",
                                const std::string& header = "", const std::string& rows = "[]")
{
    // The pieces are pasted in unescaped: members, columns and header come without their braces,
    // rows as a complete array.
    return "{\"Header\":{" + header + "},\"MeasurementProperties\":{\"MeasProperties\":{" +
           members + "}},\"TimeHistoryColumns\":{" + columns + "},\"TimeHistory\":" + rows + "}";
}
