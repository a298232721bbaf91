// The import run without a dialog, against the stand-in host started in this
// program's folder: every file operation of a hand-over failed in turn,
// memory taken away, a temporary folder without room. What the host may see,
// the messages, and what stays in the temporary folder.

#include "handover/ImportRun.h"
#include "framework/File.h"
#include "handover/TempFiles.h"
#include "meas/FolderScan.h"
#include "meas/ZrFileSystem.h"
#include "tests/support/FailingNew.h"
#include "tests/support/MeterJson.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/StandInHost.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct FaultPlan {
    HandOverFileOp op;
    int nth;      // the operation of that kind to fail, from 1
    int seen = 0; // operations of that kind so far
    std::string failedPath;
};
FaultPlan* s_pPlan = nullptr;

bool PlannedFault(HandOverFileOp op, const char* pszPath)
{
    if (op != s_pPlan->op || ++s_pPlan->seen != s_pPlan->nth)
        return false;
    s_pPlan->failedPath = pszPath;
    return true;
}

class CCountingReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override { messages.push_back(strText.str()); }
    Strings messages;
};

// What the host may see of a measurement: all of it, or the start of it
// followed by 99 (it drops it), or nothing; never a file it found bad.
bool Allowed(const Strings& got, size_t& at, bool withRaw, bool& dropped)
{
    Strings full = {"26 ok", "2", "27"};
    if (withRaw)
        full.insert(full.end(), {"20 ok", "20 ok", "20 ok"});
    full.push_back("22");
    dropped = false;
    if (at >= got.size() || got[at] != "26 ok")
        return at >= got.size() || got[at] == "4" || got[at] == "26 ok";
    size_t n = 0;
    while (at + n < got.size() && n < full.size() && got[at + n] == full[n])
        ++n;
    if (n == full.size()) {
        at += n;
        return true;
    }
    // Without its raw signal (the raw file could not be opened).
    if (withRaw && n == 3 && at + 3 < got.size() && got[at + 3] == "22") {
        at += 4;
        return true;
    }
    if (n >= 3 && at + n < got.size() && got[at + n] == "99") {
        at += n + 1;
        dropped = true;
        return true;
    }
    return false;
}

// Measurement A with a raw signal and B without, scanned from a meter folder,
// imported against the stand-in host with a temporary folder of the test's own;
// the messages in English, from the tool's own library.
class ImportRunFaults : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.Loaded());
        m_meter = SubFolder(m_scratch, "meter");
        m_temp = SubFolder(m_scratch, "temp");
        WriteSmallMeas(m_meter, "A.orb6", true);
        WriteFile(m_meter + "A.raw", std::string(24, '\1'));
        WriteSmallMeas(m_meter, "B.orb6", false);
        char previous[MAX_PATH] = "";
        ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
        m_previousTmp = previous;
        ::SetEnvironmentVariableA("TMP", m_temp.c_str());
        List();
        m_request.hClientWnd = ::CreateWindowA("STATIC", "import test", WS_POPUP, 0, 0, 0, 0,
                                               nullptr, nullptr, nullptr, nullptr);
    }

    // The meter folder listed as it is now, A and B chosen.
    void List()
    {
        struct : CORB600ScanSink {
            void OnEntry(const CORB600ScanEntry&) override {}
        } sink;
        m_folder = CORB600FolderScan(ZrPlatformFileSystem()).ScanFolder(m_meter.c_str(), sink);
        m_chosen.clear();
        for (const char* name : {"A.orb6", "B.orb6"})
            for (int i = 0; i < m_folder->GetRecordCount(); ++i)
                if (m_folder->GetRecord(i)->m_strFileName == name)
                    m_chosen.push_back(i);
    }

    void TearDown() override
    {
        ::DestroyWindow(m_request.hClientWnd);
        ::SetEnvironmentVariableA("TMP", m_previousTmp.c_str());
    }

    CResourceScope m_resources{"QAXORB600.exe"};
    ScratchFolder m_scratch;
    std::string m_meter;
    std::string m_temp;
    std::string m_previousTmp;
    std::unique_ptr<CORB600Folder> m_folder;
    std::vector<int> m_chosen; // A, B
    CORB600ImportRequest m_request;
};

} // namespace

// Every create, write, move, delete and read of a hand-over failed in turn: the
// host never gets a partial measurement, at most one message is shown, and
// nothing but a file whose deletion failed stays in the temporary folder.
TEST_F(ImportRunFaults, EveryFileOperationFailedInTurn)
{
    ASSERT_EQ(2u, m_chosen.size());
    StandInHost host;
    ASSERT_TRUE(host.Running());
    int runs = 0;
    for (HandOverFileOp op : {HandOverFileOp::Create, HandOverFileOp::Write, HandOverFileOp::Move,
                              HandOverFileOp::Delete, HandOverFileOp::Read}) {
        for (int nth = 1;; ++nth) {
            FaultPlan plan{op, nth, 0, {}};
            s_pPlan = &plan;
            SetHandOverFault(&PlannedFault);
            const size_t before = host.Commands().size();
            CCountingReporter reporter;
            ZrExchangeStatus status = ImportMeasurements(m_request, *m_folder, m_chosen, reporter);
            SetHandOverFault(nullptr);
            if (plan.seen < nth) {
                std::printf("%d operations of kind %d failed in turn\n", nth - 1,
                            static_cast<int>(op));
                break; // every operation of this kind has failed once
            }
            ++runs;
            SCOPED_TRACE(std::to_string(static_cast<int>(op)) + " #" + std::to_string(nth) + " " +
                         plan.failedPath);
            EXPECT_EQ(ZrExchangeStatus::Ok, status);
            Strings got = host.Commands();
            got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before));
            ASSERT_FALSE(got.empty());
            EXPECT_EQ("5", got.front());
            EXPECT_EQ("4", got.back());
            size_t at = 1;
            bool droppedA = false, droppedB = false;
            EXPECT_TRUE(Allowed(got, at, true, droppedA));
            if (!droppedA) {
                EXPECT_TRUE(Allowed(got, at, false, droppedB));
            }
            EXPECT_EQ(got.size() - 1, at) << testing::PrintToString(got);
            EXPECT_LE(reporter.messages.size(), 1u);
            if (droppedA || droppedB) {
                EXPECT_EQ(1u, reporter.messages.size());
            }
            // Only the raw signal is read; a failure says read, not write.
            if (op == HandOverFileOp::Read) {
                EXPECT_EQ(
                    Strings{"A.orb6: Cannot read the raw signal file. The import was stopped."},
                    reporter.messages);
            }

            Strings left = HandOverLeftovers();
            if (op == HandOverFileOp::Delete && !left.empty()) {
                EXPECT_EQ(Strings{plan.failedPath.substr(plan.failedPath.rfind('\\') + 1)}, left);
                for (const std::string& name : left)
                    ::DeleteFileA((m_temp + name).c_str());
            } else {
                EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
            }
        }
    }
    EXPECT_GT(runs, 10);
}

namespace {

const size_t kLargeAllocation = 4096; // the host file's header lists take 8 kB

// Takes the large allocations away when the conversion of the first
// measurement starts, before its host file is made, until a message is shown.
class CStarvingReporter : public CCountingReporter {
public:
    explicit CStarvingReporter(bool bAtStart) : m_bAtStart(bAtStart) {}
    ~CStarvingReporter() override { s_nFailAllocationsFrom = 0; }
    void Start(uint32_t) override
    {
        if (m_bAtStart && messages.empty())
            s_nFailAllocationsFrom = kLargeAllocation;
    }
    void ShowMessage(const CString& strText) override
    {
        s_nFailAllocationsFrom = 0;
        CCountingReporter::ShowMessage(strText);
    }

private:
    bool m_bAtStart;
};

// Takes them away once the signal files are created, before the raw signal
// is split.
bool StarveAtSignalFiles(HandOverFileOp op, const char* pszPath)
{
    if (op == HandOverFileOp::Create && std::strstr(pszPath, "\\~"))
        s_nFailAllocationsFrom = kLargeAllocation;
    return false;
}

} // namespace

// Without memory for the conversion the run ends with its message; the host
// drops what it was given and nothing stays in the temporary folder.
TEST_F(ImportRunFaults, NoMemoryEndsTheRun)
{
    ASSERT_EQ(2u, m_chosen.size());
    const Strings message = {
        "A.orb6: Not enough memory to convert the measurement. The import was stopped."};
    struct Case {
        const char* name;
        bool atStart; // else at the signal files
        Strings commands;
    } cases[] = {
        {"for the host file", true, {"5", "4"}},
        {"for the raw signal", false, {"5", "26 ok", "2", "27", "99", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CStarvingReporter reporter(c.atStart);
        SetHandOverFault(c.atStart ? nullptr : &StarveAtSignalFiles);
        const ZrExchangeStatus status =
            ImportMeasurements(m_request, *m_folder, m_chosen, reporter);
        SetHandOverFault(nullptr);
        EXPECT_EQ(ZrExchangeStatus::Ok, status);
        EXPECT_EQ(message, reporter.messages);
        EXPECT_EQ(c.commands, host.Commands());
        EXPECT_TRUE(HandOverLeftovers().empty()) << testing::PrintToString(HandOverLeftovers());
    }
}

// A raw signal larger than the temporary folder's free space is refused
// before anything is written or sent; kept back, it does not count.
TEST_F(ImportRunFaults, TemporaryFolderWithoutRoom)
{
    ASSERT_EQ(2u, m_chosen.size());
    ULARGE_INTEGER free;
    ASSERT_TRUE(::GetDiskFreeSpaceExA(m_temp.c_str(), &free, nullptr, nullptr));
    const uint64_t rawSize = free.QuadPart + (1ull << 30);
    // A sparse file: it takes no room of its own.
    CFile raw;
    ASSERT_TRUE(raw.Create((m_meter + "A.raw").c_str(), 0));
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(rawSize);
    const bool sized =
        ::SetFilePointerEx(raw.Handle(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(raw.Handle());
    raw.Close();
    if (!sized)
        GTEST_SKIP() << "this file system holds no sparse file of " << rawSize << " bytes";
    List();

    StandInHost host;
    ASSERT_TRUE(host.Running());
    CCountingReporter refused;
    EXPECT_EQ(ZrExchangeStatus::Ok, ImportMeasurements(m_request, *m_folder, m_chosen, refused));
    EXPECT_EQ((Strings{"5", "4"}), host.Commands());
    ASSERT_EQ(1u, refused.messages.size());
    const std::string head = "A.orb6: The temporary folder " + m_temp + " has ";
    const std::string& text = refused.messages[0];
    EXPECT_EQ(head, text.substr(0, head.size()));
    unsigned long long freeMB = 0, neededMB = 0;
    ASSERT_EQ(2, std::sscanf(text.c_str() + head.size(),
                             "%llu MB free; the hand-over needs %llu MB. The import was stopped.",
                             &freeMB, &neededMB))
        << text;
    EXPECT_EQ(". The import was stopped.", text.substr(text.size() - 25));
    EXPECT_GT(neededMB, rawSize >> 20);
    EXPECT_LT(freeMB, neededMB);
    EXPECT_TRUE(HandOverLeftovers().empty());

    m_request.bImportRaw = FALSE;
    CCountingReporter imported;
    EXPECT_EQ(ZrExchangeStatus::Ok, ImportMeasurements(m_request, *m_folder, m_chosen, imported));
    EXPECT_TRUE(imported.messages.empty()) << testing::PrintToString(imported.messages);
    EXPECT_EQ((Strings{"5", "4", "5", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "4"}),
              host.Commands());
}
