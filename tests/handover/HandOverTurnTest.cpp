// Tools of one user that import at the same time take turns with the fixed
// hand-over names of their temporary folder: two runs at once against the
// stand-in host, and another tool's turn held too long, left behind by a
// tool that ended, blocked by another object, or waited for until the run
// is asked to stop.

#include "handover/HandOverTurn.h"
#include "framework/File.h"
#include "framework/Handle.h"
#include "framework/SyncObjects.h"
#include "handover/ImportRun.h"
#include "meas/FolderScan.h"
#include "meas/ZrFileSystem.h"
#include "tests/support/MeterJson.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/StandInHost.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TurnLines = std::vector<std::string>;

const char kOpenRefused[] = "WARNING! Cannot open exchange file with the main application.";

const char* ResultName(ORB600ImportResult result)
{
    switch (result) {
    case ORB600ImportResult::Imported:
        return "imported";
    case ORB600ImportResult::HostError:
        return "host error";
    case ORB600ImportResult::NotHandedOver:
        return "not handed over";
    case ORB600ImportResult::RunEnded:
        return "run ended";
    }
    return "?";
}

// What one run told; it asks to stop from the nStopAt-th question on.
class CTurnReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override
    {
        messages.push_back(strText.str());
        dwShownAt = ::GetTickCount();
    }
    void OnMeasurementDone(const CORB600Json& record, const CMeasurementOutcome& outcome) override
    {
        results.push_back(record.m_strFileName.str() + " " + ResultName(outcome.result));
        if (onDone)
            onDone();
    }
    bool IsStopRequested() override { return ++nAsked >= nStopAt; }

    TurnLines messages;
    TurnLines results;
    DWORD dwShownAt = 0;
    int nAsked = 0;
    int nStopAt = INT_MAX;
    std::function<void()> onDone;
};

// Another tool's turn of this temporary folder: a mutex belongs to the thread
// that took it, so it is taken on a thread of its own, and kept until Let()
// or, abandoned, left when that thread ends; a handle stays open here, else
// the mutex would go with the thread's. Or another kind of object under its
// name.
class CTurnHolder {
public:
    enum class Kind { Holds, Abandons, Squats };

    explicit CTurnHolder(Kind kind)
    {
        const CString name = CString(CHandOverTurn::kLockName);
        if (kind == Kind::Squats) {
            m_squatter.Attach(::CreateEventA(nullptr, TRUE, FALSE, name));
            EXPECT_TRUE(m_squatter);
        } else {
            m_pOpen = std::make_unique<CMutex>(FALSE, name);
            std::promise<void> taken;
            m_thread = std::thread([this, kind, name, &taken] {
                CMutex mutex(FALSE, name);
                ::WaitForSingleObject(mutex.m_hObject, INFINITE);
                taken.set_value();
                if (kind == Kind::Holds) {
                    m_let.get_future().wait();
                    mutex.Unlock();
                }
            });
            taken.get_future().wait();
            if (kind == Kind::Abandons)
                m_thread.join();
        }
    }
    ~CTurnHolder() { Let(); }
    CTurnHolder(const CTurnHolder&) = delete;
    CTurnHolder& operator=(const CTurnHolder&) = delete;

    void Let()
    {
        if (!m_thread.joinable())
            return;
        m_let.set_value();
        m_thread.join();
    }

private:
    std::unique_ptr<CMutex> m_pOpen;
    std::thread m_thread;
    std::promise<void> m_let;
    CHandle m_squatter;
};

// A temporary folder of the test's own and the tool's messages in English;
// meter folders scanned as the dialog scans them.
class HandOverTurns : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.Loaded());
        m_temp = SubFolder(m_scratch, "temp");
        char previous[MAX_PATH] = "";
        ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
        m_previousTmp = previous;
        ::SetEnvironmentVariableA("TMP", m_temp.c_str());
        m_request.hClientWnd = ::CreateWindowA("STATIC", "turn test", WS_POPUP, 0, 0, 0, 0, nullptr,
                                               nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        ::DestroyWindow(m_request.hClientWnd);
        ::SetEnvironmentVariableA("TMP", m_previousTmp.c_str());
    }

    // A meter folder of those measurements, each with a raw signal of that
    // many bytes (none for 0); the indexes of its records in that order.
    std::unique_ptr<CORB600Folder> Meter(const char* pszFolder, const TurnLines& names,
                                         size_t nRawBytes, std::vector<int>& arrChosen)
    {
        const std::string folder = SubFolder(m_scratch, pszFolder);
        for (const std::string& name : names) {
            WriteSmallMeas(folder, (name + ".orb6").c_str(), nRawBytes > 0);
            if (nRawBytes > 0)
                WriteFile(folder + name + ".raw", std::string(nRawBytes, '\1'));
        }
        struct : CORB600ScanSink {
            void OnEntry(const CORB600ScanEntry&) override {}
        } sink;
        std::unique_ptr<CORB600Folder> meter =
            CORB600FolderScan(ZrPlatformFileSystem()).ScanFolder(folder.c_str(), sink);
        arrChosen.clear();
        for (const std::string& name : names)
            for (int i = 0; i < meter->GetRecordCount(); ++i)
                if (meter->GetRecord(i)->m_strFileName.str() == name + ".orb6")
                    arrChosen.push_back(i);
        EXPECT_EQ(names.size(), arrChosen.size());
        return meter;
    }

    CResourceScope m_resources{"QAXORB600.exe"};
    ScratchFolder m_scratch;
    std::string m_temp;
    std::string m_previousTmp;
    CORB600ImportRequest m_request;
};

} // namespace

// Each run hands over several measurements with their raw signals to a slot
// of its own, both at once: without turns the second one's files met the
// first one's, and one of them was refused or reached its host damaged.
TEST_F(HandOverTurns, TwoRunsAtOnceHandOverEveryMeasurementWhole)
{
    StandInHost host("-slot 0,QAORB600,First -slot 1,QAORB600,Second");
    ASSERT_TRUE(host.Running());
    const TurnLines names[2] = {{"F1", "F2", "F3", "F4", "F5", "F6"},
                                {"S1", "S2", "S3", "S4", "S5", "S6"}};
    std::vector<int> chosen[2];
    std::unique_ptr<CORB600Folder> meters[2] = {Meter("first", names[0], 240000, chosen[0]),
                                                Meter("second", names[1], 240000, chosen[1])};
    CORB600ImportRequest requests[2] = {m_request, m_request};
    CTurnReporter reporters[2];
    ZrExchangeStatus statuses[2] = {ZrExchangeStatus::NoHost, ZrExchangeStatus::NoHost};
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    std::thread runs[2];
    for (int i = 0; i < 2; ++i) {
        requests[i].nHostInstance = i;
        runs[i] = std::thread([&, i] {
            started.wait();
            statuses[i] = ImportMeasurements(requests[i], *meters[i], chosen[i], reporters[i]);
        });
    }
    go.set_value();
    for (std::thread& run : runs)
        run.join();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ZrExchangeStatus::Ok, statuses[i]);
        EXPECT_EQ(TurnLines{}, reporters[i].messages);
        TurnLines results, commands = {"5"}, kept;
        for (const std::string& name : names[i]) {
            results.push_back(name + ".orb6 imported");
            commands.insert(commands.end(), {"26 ok", "2", "27", "20 ok", "20 ok", "20 ok", "22"});
            kept.push_back(name + ".orb6");
        }
        commands.push_back("4");
        EXPECT_EQ(results, reporters[i].results);
        EXPECT_EQ(commands, host.Commands(i));
        EXPECT_EQ(kept, host.KeptNames(i));
    }
    EXPECT_EQ(TurnLines{}, HandOverLeftovers());
}

// Another tool's turn when the run starts. Held past the wait, it costs only
// the measurement that waited; the run goes on.
TEST_F(HandOverTurns, AnotherToolsTurn)
{
    const std::string busy = "A.orb6: Another import tool has been handing over a measurement "
                             "for 1 s. This measurement was not imported; try again when the "
                             "other tool has finished.";
    const TurnLines both = {"5", "26 ok", "2", "27", "22", "26 ok", "2", "27", "22", "4"};
    struct Case {
        const char* name;
        CTurnHolder::Kind holder;
        DWORD dwWaitMs;
        int nStopAt; // the question of the run that asks it to stop
        TurnLines messages;
        TurnLines results;
        TurnLines commands;
    } cases[] = {
        {"held past the wait, let go after the first measurement",
         CTurnHolder::Kind::Holds,
         1000,
         INT_MAX,
         {busy},
         {"A.orb6 not handed over", "B.orb6 imported"},
         {"5", "26 ok", "2", "27", "22", "4"}},
        {"left by a tool that ended without giving it back",
         CTurnHolder::Kind::Abandons,
         1000,
         INT_MAX,
         {},
         {"A.orb6 imported", "B.orb6 imported"},
         both},
        {"its name taken by an object of another kind",
         CTurnHolder::Kind::Squats,
         1000,
         INT_MAX,
         {kOpenRefused, kOpenRefused},
         {"A.orb6 not handed over", "B.orb6 not handed over"},
         {"5", "4"}},
        // Asked before the first measurement, then twice while it waits.
        {"the run asked to stop while it waits",
         CTurnHolder::Kind::Holds,
         CHandOverWait::kDefaultLimitMs,
         3,
         {},
         {"A.orb6 not handed over"},
         {"5", "4"}},
    };
    std::vector<int> chosen;
    const std::unique_ptr<CORB600Folder> meter = Meter("meter", {"A", "B"}, 0, chosen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInHost host;
        ASSERT_TRUE(host.Running());
        CTurnHolder holder(c.holder);
        CTurnReporter reporter;
        reporter.nStopAt = c.nStopAt;
        reporter.onDone = [&holder] { holder.Let(); };
        CORB600ImportRequest request = m_request;
        request.dwTurnWaitMs = c.dwWaitMs;
        const DWORD dwStart = ::GetTickCount();
        EXPECT_EQ(ZrExchangeStatus::Ok, ImportMeasurements(request, *meter, chosen, reporter));
        EXPECT_EQ(c.messages, reporter.messages);
        EXPECT_EQ(c.results, reporter.results);
        EXPECT_EQ(c.commands, host.Commands());
        if (!reporter.messages.empty() && reporter.messages[0] == busy) {
            // The clock's steps are about 16 ms.
            EXPECT_GE(reporter.dwShownAt - dwStart, c.dwWaitMs - 20);
        }
        EXPECT_EQ(TurnLines{}, HandOverLeftovers());
    }
}
