// One measurement from its meter file to the stand-in host, through
// "orb6inspect import" in the host's folder: the commands the host sees, what
// it read through the mapping and the signal files, and a clean temporary
// folder afterwards.

#include "handover/HandOver.h"
#include "framework/File.h"
#include "framework/FindHandle.h"
#include "framework/Handle.h"
#include "handover/HandOverNames.h"
#include "tests/support/ExchangeSite.h"
#include "tests/support/MeterJson.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

const DWORD kTimeout = 60000;

struct Command {
    int code;
    std::string note; // what the host found in the hand-over files
};

struct Measurement {
    std::string name;
    int rows;
    std::string raw; // bytes of its raw signal file, written when storeRaw
    bool storeRaw;
    int bands; // 1/1-octave bands
};

Measurement Meas(const char* name, int rows = 3, const std::string& raw = "", bool storeRaw = false,
                 int bands = 2)
{
    return {name, rows, raw, storeRaw, bands};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Floats(std::initializer_list<float> values)
{
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(&bytes[0], values.begin(), bytes.size());
    return bytes;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '\t');)
        fields.push_back(f);
    return fields;
}

// Names of the files in a folder.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    CFindHandle find;
    if (find.First((folder + "*").c_str(), fd)) {
        do {
            if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..")
                names.push_back(fd.cFileName);
        } while (find.Next(fd));
    }
    return names;
}

class HandOver : public testing::Test {
protected:
    void SetUp() override
    {
        // The hand-over names are fixed: this test gets a temporary folder of
        // its own, which the host and the client inherit.
        char previous[MAX_PATH] = "";
        ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
        m_previousTmp = previous;
        m_tmp = std::make_unique<ScratchFolder>();
        ::SetEnvironmentVariableA("TMP", m_tmp->Path().c_str());
        ::SetEnvironmentVariableA("TEMP", m_tmp->Path().c_str());
    }

    void TearDown() override
    {
        ::SetEnvironmentVariableA("TMP", m_previousTmp.c_str());
        ::SetEnvironmentVariableA("TEMP", m_previousTmp.c_str());
    }

    // A host with the options and a meter folder with the measurements.
    void StartSite(const std::string& hostOptions, const std::vector<Measurement>& meas)
    {
        m_site = std::make_unique<ExchangeSite>();
        ::CopyFileA((BinFolder() + "orb6inspect.exe").c_str(),
                    (m_site->Folder() + "orb6inspect.exe").c_str(), FALSE);
        m_meter = m_site->Folder() + "meter\\";
        ::CreateDirectoryA(m_meter.c_str(), nullptr);
        for (const Measurement& m : meas) {
            WriteFile(m_meter + m.name + ".orb6",
                      SmallOctaveMeterJson(m.rows, m.bands, 3 + 6 * 2, m.storeRaw));
            if (m.storeRaw)
                WriteFile(m_meter + m.name + ".raw", m.raw);
        }
        ASSERT_TRUE(m_site->StartHost(hostOptions));
    }

    // Runs the inspector in the host's folder; its output, a line each.
    std::vector<std::string> Inspect(const std::string& args, DWORD* pExit = nullptr)
    {
        const std::string out = m_site->Folder() + "inspect.txt";
        ToolProcess tool;
        EXPECT_TRUE(tool.Start(m_site->Folder() + "orb6inspect.exe", "orb6inspect " + args, nullptr,
                               out.c_str()));
        DWORD code = 99;
        EXPECT_TRUE(tool.WaitForExit(kTimeout, &code));
        if (pExit)
            *pExit = code;
        std::vector<std::string> lines;
        for (std::string& line : ReadLines(out)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> Import(const std::string& files = "", DWORD* pExit = nullptr)
    {
        // No backslash in front of the closing quote: it would escape it.
        return Inspect("import \"" + m_meter.substr(0, m_meter.size() - 1) + "\" " + files, pExit);
    }

    std::vector<Command> Commands() const
    {
        std::vector<Command> commands;
        for (const std::string& line : ReadLines(m_site->Folder() + "record.txt")) {
            std::vector<std::string> f = Split(line);
            if (!f.empty())
                commands.push_back({std::atoi(f[0].c_str()), f.size() > 4 ? f[4] : ""});
        }
        return commands;
    }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Command& c : Commands())
            codes.push_back(c.code);
        return codes;
    }

    // Nothing of a hand-over may stay in the temporary folder; the test's
    // own scratch folders ("orbtest-...") live there too.
    void ExpectCleanTemp(const std::vector<std::string>& allowed = {})
    {
        std::vector<std::string> left;
        for (const std::string& name : FolderEntries(m_tmp->Path()))
            if (name.compare(0, 8, "orbtest-") != 0)
                left.push_back(name);
        EXPECT_EQ(allowed, left);
    }

    std::unique_ptr<ScratchFolder> m_tmp;
    std::string m_previousTmp;
    std::unique_ptr<ExchangeSite> m_site;
    std::string m_meter;
};

const std::string kNoTime = "WARNING! Main application error: No time data.";
const std::string kBadVersion = "WARNING! Main application error: Invalid exchange file version.";
const std::string kNoConnection = "WARNING! Connection with the main application is not possible.";
const std::string kCannotOpen = "WARNING! Cannot open exchange file with the main application.";

} // namespace

TEST_F(HandOver, CommandSequences)
{
    struct Case {
        const char* name;
        std::string hostOptions;
        Measurement meas;
        std::vector<int> codes;
        std::string output;
    } cases[] = {
        {"no raw signal", "", Meas("M1"), {5, 26, 2, 27, 22, 4}, "M1.orb6\timported"},
        {"raw signal",
         "",
         Meas("M1", 3, Floats({1, 2, 3}), true),
         {5, 26, 2, 27, 20, 20, 20, 22, 4},
         "M1.orb6\timported"},
        {"error 7 on 2",
         "-reply 2=7",
         Meas("M1"),
         {5, 26, 2, 99, 4},
         "M1.orb6\tfailed\t" + kNoTime},
        {"error 3 on 22",
         "-reply 22=3",
         Meas("M1", 3, Floats({1, 2, 3}), true),
         {5, 26, 2, 27, 20, 20, 20, 22, 4},
         "M1.orb6\tfailed\t" + kBadVersion},
        {"host gone before the measurement",
         "-close 5",
         Meas("M1"),
         {5},
         "M1.orb6\tfailed\t" + kNoConnection},
        {"no rows", "", Meas("M1", 0), {5, 26, 2, 27, 22, 4}, "M1.orb6\timported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSite(c.hostOptions, {c.meas});
        std::vector<std::string> output = Import();
        EXPECT_EQ(std::vector<std::string>{c.output}, output);
        EXPECT_EQ(c.codes, Codes());
        ExpectCleanTemp();
        m_site.reset();
    }
}

TEST_F(HandOver, HostReadsTheFileThroughTheMapping)
{
    ScratchFolder saved;
    StartSite("-save \"" + saved.Path().substr(0, saved.Path().size() - 1) + "\"",
              {Meas("M1", 5, Floats({1, -2, 3, 4, -5, 0.5f}), true)});
    EXPECT_EQ(std::vector<std::string>{"M1.orb6\timported"}, Import());

    std::vector<Command> commands = Commands();
    ASSERT_EQ(9u, commands.size());
    EXPECT_EQ("file ok rows=5 channels=3 name=M1.orb6", commands[1].note);
    EXPECT_EQ("signal ok samples=2 max=4 start=1700000000", commands[4].note);
    EXPECT_EQ("signal ok samples=2 max=0 start=1700000000", commands[5].note);
    EXPECT_EQ("signal ok samples=2 max=3 start=1700000000", commands[6].note);
    EXPECT_EQ("kept M1.orb6", commands[7].note);

    // What the host saw is what the inspector writes for the same file.
    const std::string converted = m_site->Folder() + "M1.hst";
    Inspect("convert \"" + m_meter + "M1.orb6\" \"" + converted + "\"");
    const std::string hostCopy = ReadFile(saved.Path() + "001-M1.orb6.hst");
    EXPECT_FALSE(hostCopy.empty());
    EXPECT_EQ(ReadFile(converted), hostCopy);
    ExpectCleanTemp();
}

TEST_F(HandOver, RawSignalFiles)
{
    std::string big(1200000, '\0');
    for (size_t i = 0; i < big.size() / 4; ++i) {
        float v = static_cast<float>(i % 1000) - 500.0f;
        std::memcpy(&big[i * 4], &v, 4);
    }
    struct Case {
        const char* name;
        std::string raw;
        std::string note; // of each of the three commands 20
    } cases[] = {
        {"two chunks", big, "signal ok samples=100000 max=499 start=1700000000"},
        {"25 bytes", Floats({1, 1, 1, 2, 2, 2}) + "x",
         "signal ok samples=2 max=2 start=1700000000"},
        {"empty", "", "signal ok samples=0 max=0 start=1700000000"},
        {"all negative", Floats({-1, -1, -1, -2, -2, -2}),
         "signal ok samples=2 max=0 start=1700000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSite("", {Meas("M1", 1, c.raw, true)});
        EXPECT_EQ(std::vector<std::string>{"M1.orb6\timported"}, Import());
        std::vector<Command> commands = Commands();
        ASSERT_EQ((std::vector<int>{5, 26, 2, 27, 20, 20, 20, 22, 4}), Codes());
        if (c.raw.size() != big.size()) {
            for (int i = 4; i < 7; ++i)
                EXPECT_EQ(c.note, commands[static_cast<size_t>(i)].note);
        } else {
            EXPECT_EQ(c.note, commands[4].note); // X holds the largest values
        }
        ExpectCleanTemp();
        m_site.reset();
    }
}

TEST_F(HandOver, RawFileThatCannotBeOpenedIsLeftOut)
{
    StartSite("", {Meas("M1", 2, Floats({1, 2, 3}), true)});
    CFile lock;
    ASSERT_TRUE(lock.OpenRead((m_meter + "M1.raw").c_str(), 0, 0));
    EXPECT_EQ(std::vector<std::string>{"M1.orb6\timported"}, Import());
    lock.Close();
    EXPECT_EQ((std::vector<int>{5, 26, 2, 27, 22, 4}), Codes());
    ExpectCleanTemp();
}

TEST_F(HandOver, FilesThatCannotBeMadeSendNoCommand)
{
    // Another object under the mapping's name.
    StartSite("", {Meas("M1")});
    CHandle squatter(::CreateMutexA(
        nullptr, FALSE, (std::string(kORB600ClientName) + kORB600MappingSuffix).c_str()));
    ASSERT_TRUE(squatter);
    EXPECT_EQ((std::vector<std::string>{"M1.orb6\tfailed\t" + kCannotOpen}), Import());
    squatter.Close();
    EXPECT_EQ((std::vector<int>{5, 4}), Codes());
    ExpectCleanTemp();
    m_site.reset();

    // A folder where the host measurement file should go.
    StartSite("", {Meas("M1")});
    ASSERT_TRUE(::CreateDirectoryA((m_tmp->Path() + "QAORB600.$$$").c_str(), nullptr));
    EXPECT_EQ((std::vector<std::string>{"M1.orb6\tfailed\t" + kCannotOpen}), Import());
    EXPECT_EQ((std::vector<int>{5, 4}), Codes());
    ExpectCleanTemp({"QAORB600.$$$"});
}

// Without a temporary folder nothing may land in the current folder or at
// the root of a drive.
TEST_F(HandOver, NoTemporaryFolderNoFiles)
{
    StartSite("", {Meas("M1")});
    const std::string tooLong = "C:\\" + std::string(300, 'x');
    ::SetEnvironmentVariableA("TMP", tooLong.c_str());
    ::SetEnvironmentVariableA("TEMP", tooLong.c_str());
    EXPECT_EQ((std::vector<std::string>{"M1.orb6\tfailed\t" + kCannotOpen}), Import());
    EXPECT_EQ((std::vector<int>{5, 4}), Codes());
    for (const std::string& folder : {std::string("\\"), m_site->Folder(), std::string("C:\\")})
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((folder + "QAORB600.$$$").c_str()))
            << folder;
}

// A measurement that cannot be converted ends the run, unless the damage is
// its own alone: then only it is refused.
TEST_F(HandOver, ConversionErrors)
{
    struct Case {
        const char* name;
        int bands; // of the damaged measurement, B2
        std::vector<std::string> output;
        std::vector<int> codes;
        std::vector<std::string> kept; // what the host kept
    } cases[] = {
        {"invalid band count",
         -1,
         {"A1.orb6\timported",
          "B2.orb6\tfailed\tB2.orb6: Invalid 1/1-octave band count -1. The import was stopped.",
          "C3.orb6\tnot imported: the run ended"},
         {5, 26, 2, 27, 22, 4},
         {"kept A1.orb6"}},
        {"spectrum beyond every row",
         20,
         {"A1.orb6\timported",
          "B2.orb6\tfailed\tB2.orb6: The 1/1-octave spectrum (start 3, 20 bands) lies beyond "
          "every row of the time history. This measurement was not imported.",
          "C3.orb6\timported"},
         {5, 26, 2, 27, 22, 26, 2, 27, 22, 4},
         {"kept A1.orb6", "kept C3.orb6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSite("", {Meas("A1"), Meas("B2", 3, "", false, c.bands), Meas("C3")});
        DWORD exitCode = 0;
        EXPECT_EQ(c.output, Import("A1.orb6 B2.orb6 C3.orb6", &exitCode));
        EXPECT_EQ(1u, exitCode);
        EXPECT_EQ(c.codes, Codes());
        std::vector<std::string> kept;
        for (const Command& command : Commands())
            if (command.code == 22)
                kept.push_back(command.note);
        EXPECT_EQ(c.kept, kept);
        ExpectCleanTemp();
        m_site.reset();
    }
}

// A signal file that cannot take its hand-over name must not let the next
// axis take the place of this one: the host drops the measurement, the run ends.
TEST_F(HandOver, SignalThatCannotBeHandedOverEndsTheRun)
{
    StartSite("", {Meas("A1", 2, Floats({1, 2, 3}), true), Meas("B2")});
    ASSERT_TRUE(::CreateDirectoryA((m_tmp->Path() + "QAORB600WAV.$$$").c_str(), nullptr));
    EXPECT_EQ((std::vector<std::string>{
                  "A1.orb6\tfailed\tA1.orb6: Cannot write the raw signal files for the main "
                  "application. The import was stopped.",
                  "B2.orb6\tnot imported: the run ended"}),
              Import("A1.orb6 B2.orb6"));
    EXPECT_EQ((std::vector<int>{5, 26, 2, 27, 99, 4}), Codes());
    ExpectCleanTemp({"QAORB600WAV.$$$"});
}

// The host's window gone while it handles each command in turn: the tool
// ends, every measurement is either imported or reported with code 255's
// text, nothing is sent after the window went, nothing stays behind.
TEST_F(HandOver, HostWindowGoneDuringEachCommand)
{
    for (int code : {5, 26, 2, 27, 20, 22, 4}) {
        SCOPED_TRACE(code);
        StartSite("-close " + std::to_string(code),
                  {Meas("A1", 2, Floats({1, 2, 3}), true), Meas("B2")});
        DWORD exitCode = 0;
        std::vector<std::string> output = Import("A1.orb6 B2.orb6", &exitCode);
        ASSERT_FALSE(output.empty());
        for (const std::string& line : output) {
            const std::string verdict = line.substr(line.find('\t') + 1);
            EXPECT_TRUE(verdict == "imported" || verdict == "failed\t" + kNoConnection ||
                        (code == 5 && line == "orb6inspect: " + kNoConnection))
                << line;
        }
        std::vector<int> codes = Codes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(code, codes.back()); // nothing after the window went
        ExpectCleanTemp();
        m_site.reset();
    }
}

TEST_F(HandOver, NoHost)
{
    ScratchFolder meter;
    m_site = std::make_unique<ExchangeSite>(); // a folder without a running host
    ::CopyFileA((BinFolder() + "orb6inspect.exe").c_str(),
                (m_site->Folder() + "orb6inspect.exe").c_str(), FALSE);
    m_meter = meter.Path();
    DWORD exitCode = 0;
    std::vector<std::string> output = Import("", &exitCode);
    EXPECT_EQ(std::vector<std::string>{"orb6inspect: " + kNoConnection}, output);
    EXPECT_EQ(1u, exitCode);
}
