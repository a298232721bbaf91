// The messages of the host link in the languages the tool ships, shown by
// the client of this test process.

#include "handover/ORB600Client.h"
#include "framework/WinApp.h"
#include "res/resource.h"
#include "tests/support/BoxCloser.h"
#include "tests/support/ResourceScope.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Later checks compare the parameter with this array by address, not by text, so a test must be
// given these arrays themselves; an equal literal could count as German.
const char kEnglishLibrary[] = "QAXORB600.exe";
const char kGermanLibrary[] = "QAXORB600_GER.DLL";

// Only the first %1 is replaced, and a text without one comes back unchanged. With "" the general
// warning ends in "error: .", which is what codes without a text of their own expect.
std::string WithInsert(const char* general, const std::string& insert)
{
    std::string s = general;
    size_t pos = s.find("%1");
    return pos == std::string::npos ? s : s.replace(pos, 2, insert);
}

class ORB600ClientTest : public testing::TestWithParam<const char*> {};

} // namespace

// English only: German expectations would be copies of the library's own texts.
TEST(ORB600Client, EveryCodeHasItsMessage)
{
    CResourceScope resources(kEnglishLibrary);
    ASSERT_TRUE(resources.Loaded());

    const char* const general = "WARNING! Main application error: %1.";
    // Code n takes entry n - 1, so code 7 gives "No time data". The fixed size hides a missing
    // entry: the last pointer would be null, and no std::string may be built from that.
    const char* const texts[13] = {"Cannot open exchange file",
                                   "Cannot map exchange file",
                                   "Invalid exchange file version",
                                   "Empty channel string",
                                   "Unknown channel ID",
                                   "Bad channel data",
                                   "No time data",
                                   "Measurement lost",
                                   "WParam error",
                                   "Measurement stream error",
                                   "Measurement storage error",
                                   "Unknown error",
                                   "No spectra error"};
    struct Case {
        int code;
        std::string text; // empty: nothing shown
    };
    // 253 is silent between neighbours that speak: 252 still gets the general warning, 254 the
    // connection one.
    std::vector<Case> cases = {{0, ""}, {253, ""}};
    for (int code = 1; code <= 13; ++code)
        cases.push_back({code, WithInsert(general, texts[code - 1])});
    // 14 and 252 are the two ends of the range without texts, 100 a sample from inside it.
    for (int code : {14, 100, 252})
        cases.push_back({code, WithInsert(general, "")});
    for (int code : {254, 255})
        cases.push_back({code, "WARNING! Connection with the main application is not possible."});
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CORB600Client::ErrorText(static_cast<ZrExchangeStatus>(c.code)).str())
            << c.code;
}

// The text goes into one message box with the application's title and an
// OK button; codes without a text show none.
TEST(ORB600Client, ReportErrorShowsOneBoxOrNone)
{
    CWinApp app("QAX4 ORB600");
    CResourceScope resources(kEnglishLibrary);
    ASSERT_TRUE(resources.Loaded());
    CORB600Client client;
    BoxCloser closer;
    // A message box holds its caller until it is closed, so without the hook ReportError could
    // wait forever.
    ASSERT_TRUE(closer.Hooked());
    client.ReportError(static_cast<ZrExchangeStatus>(7)); // a status of the host
    // The loop below relies on this call emptying the list; otherwise the box of status 7 would
    // turn up again there.
    std::vector<ShownBox> boxes = closer.Take();
    ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
    EXPECT_EQ("WARNING! Main application error: No time data.", boxes[0].text);
    EXPECT_EQ("QAX4 ORB600", boxes[0].caption);
    EXPECT_TRUE(boxes[0].onlyOk);
    for (ZrExchangeStatus status : {ZrExchangeStatus::Ok, ZrExchangeStatus::Declined}) {
        client.ReportError(status);
        EXPECT_TRUE(closer.Take().empty()) << static_cast<int>(status);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ORB600ClientTest,
                         testing::Values(kEnglishLibrary, kGermanLibrary),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores here, which
                             // rules out the file names with their dots. Names must also be
                             // unique, so a third library needs its own branch.
                             return std::string(info.param == kEnglishLibrary ? "English"
                                                                              : "German");
                         });

// The messages of a measurement that was not converted: every insert lands
// in its text, in both languages.
TEST_P(ORB600ClientTest, ConversionMessagesTakeTheirInserts)
{
    CResourceScope resources(GetParam());
    ASSERT_TRUE(resources.Loaded()) << GetParam();

    // Entry 0 replaces %1, entry 4 replaces %5. No value is contained in another, so a message
    // using the wrong number lacks its expected part.
    const char* inserts[] = {"M7.orb6", "1/3-octave", "61", "-23", "48"};
    struct Case {
        UINT id;
        std::vector<std::string> parts; // besides the file name in front
    } cases[] = {{IDS_INVALID_BAND_COUNT, {"1/3-octave", "-23"}},
                 {IDS_SPECTRUM_BEYOND_ROWS, {"1/3-octave", "61", "-23"}},
                 {IDS_CANNOT_WRITE_EXCHANGE, {}},
                 {IDS_CANNOT_WRITE_SIGNAL, {}},
                 {IDS_CANNOT_READ_SIGNAL, {}},
                 {IDS_HOST_FILE_TOO_LARGE, {"48"}},
                 {IDS_NO_MEMORY, {}},
                 {IDS_TEMP_FOLDER_FULL, {"1/3-octave", "61", "-23"}},
                 {IDS_OTHER_TOOL_HANDING_OVER, {"1/3-octave"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CString text;
        // The count must match the length of inserts.
        AfxFormatStrings(text, c.id, inserts, 5);
        const std::string s = text.str();
        EXPECT_EQ(0u, s.find("M7.orb6: ")) << s;
        // No insert contains a percent sign, so one found here comes from the message itself.
        EXPECT_EQ(std::string::npos, s.find('%')) << s;
        for (const std::string& part : c.parts)
            EXPECT_NE(std::string::npos, s.find(part)) << s;
    }
    // Whole wording is compared in English only; for German the parts above and the ending below
    // must do.
    if (GetParam() == kEnglishLibrary) {
        CString text;
        AfxFormatStrings(text, IDS_INVALID_BAND_COUNT, inserts, 5);
        EXPECT_EQ("M7.orb6: Invalid 1/3-octave band count -23. The import was stopped.",
                  text.str());
    }
    // The run goes on after this one.
    CString text;
    AfxFormatStrings(text, IDS_SPECTRUM_BEYOND_ROWS, inserts, 5);
    const std::string tail = GetParam() == kEnglishLibrary
                                 ? ". This measurement was not imported."
                                 : ". Diese Messung wurde nicht importiert.";
    const std::string s = text.str();
    // The size test must come first: for a shorter text the unsigned subtraction would wrap and
    // compare would throw std::out_of_range.
    EXPECT_TRUE(s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
        << s;
}
