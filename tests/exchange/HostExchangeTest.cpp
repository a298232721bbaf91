// Host and clients as separate processes: qax4sim creates the area of its
// folder and answers; exchange_client copies attach from the same folder.

#include "exchange/ZrExchangeClient.h"
#include "framework/Handle.h"
#include "tests/support/ExchangeSite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char kNoConnection[] = "WARNING! Connection with the main application is not possible.";
const char kAppName[] = "QAX4 ORB600";

// The area of a site, seen by the test itself: it keeps the area alive after
// the host has gone.
struct AreaView {
    explicit AreaView(const ExchangeSite& site)
    {
        open = area.OpenById(static_cast<int>(site.AreaId()));
    }
    const ExchangeSlot& Slot(int n) const { return area.m_pSlots[n]; }
    CZrExchange area;
    BOOL open = FALSE;
};

// "code slot tag name", as the host recorded them.
std::vector<std::string> RecordLines(const std::vector<HostRecord>& records)
{
    std::vector<std::string> lines;
    for (const HostRecord& r : records) {
        char head[48];
        std::snprintf(head, sizeof(head), "%d %d %lX ", r.code, r.slot, r.tag);
        lines.push_back(head + r.name);
    }
    return lines;
}

struct ClientCase {
    std::string options;
    std::vector<std::string> lines;
    std::vector<ShownBox> boxes;
};

struct SlotAfter {
    int slot;
    unsigned long tag;
    const char* clientName;
};

// One host, clients run one after the other against it.
struct ExchangeCase {
    const char* name;
    std::string host;
    void (*prepare)(ExchangeSlot* slots, HWND hHost); // may be null
    std::vector<ClientCase> clients;
    std::vector<std::string> records;
    bool hostCloses;
    std::vector<SlotAfter> slots;
};

// A slot that names the host and the slot name but is not offered.
void NotInUse(ExchangeSlot* slots, HWND hHost)
{
    std::strcpy(slots[5].szSlotName, "QAORB600");
    slots[5].hHostWnd = HandleToULong(hHost);
}

const std::vector<std::string> kAttachDetach4 = {"open 1", "attach 0 4 0 1", "detach 0 0"};
const std::vector<std::string> kDeclined = {"open 1", "attach 253 -1 0 0", "detach 0 -"};

const ExchangeCase kCases[] = {
    {"OneFittingSlotIsTakenWhateverTheInstance",
     "-slot 4,QAORB600,Only",
     nullptr,
     {{"-i -1", kAttachDetach4, {}}, {"-i 0", kAttachDetach4, {}}, {"-i 7", kAttachDetach4, {}}},
     {"5 4 1234 exchange_client", "4 4 1234 exchange_client", "5 4 1234 exchange_client",
      "4 4 1234 exchange_client", "5 4 1234 exchange_client", "4 4 1234 exchange_client"},
     false,
     {{4, 0, "exchange_client"}}},
    // Declined (or past the list): the area is closed and nothing is sent.
    {"SeveralFittingSlotsAskTheHostInstance",
     "-slot 2,QAORB600,First -slot 9,QAORB600,Second",
     nullptr,
     {{"-report -i -1", kDeclined, {}},
      {"-report -i 2", kDeclined, {}},
      {"-report -i 1", {"open 1", "attach 0 9 0 1", "detach 0 0"}, {}},
      {"-report -i 0", {"open 1", "attach 0 2 0 1", "detach 0 0"}, {}}},
     {"5 9 1234 exchange_client", "4 9 1234 exchange_client", "5 2 1234 exchange_client",
      "4 2 1234 exchange_client"},
     false,
     {{2, 0, "exchange_client"}, {9, 0, "exchange_client"}}},
    // A slot of a window that has gone, a name in other letter case, a longer
    // name, a named slot the host does not offer, and one not in use.
    {"NoFittingSlotGives254AndClosesTheArea",
     "-deadslot 0,QAORB600,Dead -slot 1,qaorb600,Case -slot 2,QAORB6000,Longer -slot 3,Other,Other",
     NotInUse,
     {{"-report -i 0", {"open 1", "attach 254 -1 0 0", "detach 0 -"}, {{kAppName, kNoConnection}}}},
     {},
     false,
     {}},
    // Were the dead or the case-different slot taken for a fit, there would
    // be several candidates and -i -1 would decline.
    {"UnfitSlotsAreSkippedAndSlot31IsFound",
     "-deadslot 0,QAORB600,Dead -slot 1,qaorb600,Case -slot 31,QAORB600,Last",
     nullptr,
     {{"-i -1", {"open 1", "attach 0 31 0 1", "detach 0 0"}, {}}},
     {"5 31 1234 exchange_client", "4 31 1234 exchange_client"},
     false,
     {}},
    // The tag is cleared only after the detach command has returned.
    {"RefusedAttachIsReportedThenDetached",
     "-slot 6,QAORB600,Refusing -reply 5=0x507",
     nullptr,
     {{"-report -tag ABC -name Refused",
       {"open 1", "attach 7 6 5 1", "detach 0 0"},
       {{kAppName, "WARNING! Main application error: No time data."}}}},
     {"5 6 ABC Refused", "4 6 ABC Refused"},
     false,
     {{6, 0, "Refused"}}},
    {"RepliesAreReadAsStatusAndSignedValue",
     "-reply 26=0x300 -reply 2=0x102 -reply 27=-256 -reply 22=0xFFFFFF0D",
     nullptr,
     {{"-cmds 26,2,27,22",
       {"open 1", "attach 0 0 0 1", "cmd 26 0 3", "cmd 2 2 1", "cmd 27 0 -1", "cmd 22 13 -1",
        "detach 0 0"},
       {}}},
     {"5 0 1234 exchange_client", "26 0 1234 exchange_client", "2 0 1234 exchange_client",
      "27 0 1234 exchange_client", "22 0 1234 exchange_client", "4 0 1234 exchange_client"},
     false,
     {}},
    // The reply of the closing command still arrives; after it nothing is
    // sent, the last reply is 0 and the tag is cleared all the same.
    {"HostWindowGoneBetweenCommands",
     "-slot 3,QAORB600,Closing -close 26 -reply 26=0x400",
     nullptr,
     {{"-cmds 26,2", {"open 1", "attach 0 3 0 1", "cmd 26 0 4", "cmd 2 255 0", "detach 0 0"}, {}}},
     {"5 3 1234 exchange_client", "26 3 1234 exchange_client"},
     true,
     {{3, 0, "exchange_client"}}},
};

void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostExchangeRun : public testing::TestWithParam<ExchangeCase> {};

} // namespace

TEST_P(HostExchangeRun, ClientStepsAndHostRecords)
{
    const ExchangeCase& c = GetParam();
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost(c.host));
    AreaView view(site);
    ASSERT_TRUE(view.open);
    if (c.prepare)
        c.prepare(view.area.m_pSlots, site.Host());

    for (const ClientCase& client : c.clients) {
        SCOPED_TRACE(client.options);
        ClientRun run = site.RunClient(client.options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(client.lines, run.lines);
        EXPECT_EQ(client.boxes, run.boxes);
    }
    if (c.hostCloses) {
        EXPECT_TRUE(site.WaitForHostExit());
    }
    EXPECT_EQ(c.records, RecordLines(site.ReadRecord()));
    for (const SlotAfter& s : c.slots) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(s.tag, view.Slot(s.slot).nClientTag);
        EXPECT_STREQ(s.clientName, view.Slot(s.slot).szClientName);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostExchangeRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExchangeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HostExchange, NoAreaGives254WithTheConnectionMessage)
{
    ExchangeSite site; // no host here
    ExchangeSite elsewhere;
    ASSERT_TRUE(elsewhere.StartHost("")); // a host in another folder does not count
    ASSERT_NE(site.AreaId(), elsewhere.AreaId());

    ClientRun run = site.RunClient("-report");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ((std::vector<std::string>{"open 0"}), run.lines);
    EXPECT_EQ((std::vector<ShownBox>{{kAppName, kNoConnection}}), run.boxes);
    EXPECT_TRUE(elsewhere.ReadRecord().empty());
}

TEST(HostExchange, LongClientNameIsCutTo31Bytes)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 1,QAORB600,Names"));
    AreaView view(site);
    ASSERT_TRUE(view.open);
    // Stale bytes behind the name field's end must not survive either.
    std::memset(view.area.m_pSlots[1].szClientName, 'x', 32);

    const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(40u, name40.size());
    ClientRun run = site.RunClient("-name " + name40);
    ASSERT_TRUE(run.ended);
    std::vector<HostRecord> records = site.ReadRecord();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(name40.substr(0, 31), records[0].name);
    const ExchangeSlot& slot = view.Slot(1);
    EXPECT_EQ(0, std::memcmp(slot.szClientName, name40.data(), 31));
    EXPECT_EQ('\0', reinterpret_cast<const char*>(&slot)[91]);

    // No name at all empties the field.
    run = site.RunClient("-noname");
    ASSERT_TRUE(run.ended);
    records = site.ReadRecord();
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ("", records[2].name);
}

TEST(HostExchange, TwoClientsAttachAtTheSameTime)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 2,QAORB600,First -slot 9,QAORB600,Second"));
    AreaView view(site);
    ASSERT_TRUE(view.open);

    char goName[64], readyName[64];
    std::snprintf(goName, sizeof(goName), "orbtest-go-%lu",
                  static_cast<unsigned long>(::GetCurrentProcessId()));
    std::snprintf(readyName, sizeof(readyName), "orbtest-ready-%lu",
                  static_cast<unsigned long>(::GetCurrentProcessId()));
    CHandle go(::CreateEventA(nullptr, TRUE, FALSE, goName));
    ASSERT_TRUE(go);
    CHandle ready(::CreateSemaphoreA(nullptr, 0, 2, readyName));
    ASSERT_TRUE(ready);
    // Fewer where every message crosses an emulated CPU (the i386 guest's
    // ORB_TEST_ROUNDS): the rounds still overlap.
    const char* rounds = std::getenv("ORB_TEST_ROUNDS");
    const int kRounds = rounds ? std::atoi(rounds) : 1000;
    const std::string common = std::string("-cmds 26,22 -rounds ") + std::to_string(kRounds) +
                               " -ready " + readyName + " -go " + goName;
    ToolProcess a, b;
    std::string outA = site.Folder() + "a.txt", outB = site.Folder() + "b.txt";
    ASSERT_TRUE(site.StartClient(a, common + " -i 0 -tag A1 -name ClientA", outA));
    ASSERT_TRUE(site.StartClient(b, common + " -i 1 -tag B2 -name ClientB", outB));
    // Both wait for the start signal, so that their rounds overlap.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(ready.Get(), 60000));
    ::SetEvent(go.Get());
    EXPECT_TRUE(a.WaitForExit(120000));
    EXPECT_TRUE(b.WaitForExit(120000));

    const struct {
        std::string out;
        int slot;
    } clients[] = {{outA, 2}, {outB, 9}};
    for (const auto& c : clients) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> round = {"open 1", "attach 0 " + std::to_string(c.slot) + " 0 1",
                                          "cmd 26 0 0", "cmd 22 0 0", "detach 0 0"};
        std::vector<std::string> expected;
        for (int i = 0; i < kRounds; ++i)
            expected.insert(expected.end(), round.begin(), round.end());
        EXPECT_EQ(expected, ReadLines(c.out));
    }
    std::vector<HostRecord> records = site.ReadRecord();
    EXPECT_EQ(static_cast<size_t>(kRounds * 8), records.size());
    int perSlot[32] = {};
    for (const HostRecord& r : records) {
        ASSERT_TRUE(r.slot == 2 || r.slot == 9) << r.slot;
        ++perSlot[r.slot];
        EXPECT_EQ(r.slot == 2 ? 0xA1ul : 0xB2ul, r.tag);
        EXPECT_EQ(r.slot == 2 ? "ClientA" : "ClientB", r.name);
    }
    EXPECT_EQ(kRounds * 4, perSlot[2]);
    EXPECT_EQ(kRounds * 4, perSlot[9]);
    EXPECT_EQ(0u, view.Slot(2).nClientTag);
    EXPECT_EQ(0u, view.Slot(9).nClientTag);
    EXPECT_STREQ("First", view.Slot(2).szDescription);
    EXPECT_STREQ("Second", view.Slot(9).szDescription);
}

// While another process holds the area's lock, a client neither searches nor
// attaches; it goes on once the lock is free.
TEST(HostExchange, AClientWaitsWhileAnotherProcessHoldsTheLock)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 2,QAORB600,First"));
    AreaView view(site);
    ASSERT_TRUE(view.open);
    ASSERT_TRUE(view.area.m_pMutex);
    ASSERT_TRUE(view.area.m_pMutex->Lock(5000));

    ToolProcess client;
    const std::string out = site.Folder() + "c.txt";
    ASSERT_TRUE(site.StartClient(client, "-cmds 26", out));
    EXPECT_FALSE(client.WaitForExit(4000));
    EXPECT_TRUE(site.ReadRecord().empty()); // no attach reached the host

    view.area.m_pMutex->Unlock();
    EXPECT_TRUE(client.WaitForExit(60000));
    EXPECT_EQ((std::vector<std::string>{"open 1", "attach 0 2 0 1", "cmd 26 0 0", "detach 0 0"}),
              ReadLines(out));
    EXPECT_EQ(3u, site.ReadRecord().size()); // 5, 26, 4
}

// A client that died holding the area's lock leaves its mutex abandoned: the
// next caller owns it all the same and lets it go, or no one would get it again.
TEST(HostExchange, TheLockOfADeadClientIsTakenAndLetGoByTheNext)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 2,QAORB600,First"));
    AreaView view(site);
    ASSERT_TRUE(view.open);
    ClientRun run = site.RunClient("-abandon");
    ASSERT_TRUE(run.ended);
    ASSERT_EQ((std::vector<std::string>{"open 1", "abandon 1"}), run.lines);

    view.area.m_strSlotName = "QAORB600";
    view.area.m_hWndFilter = nullptr;
    view.area.m_nCursor = 0;
    EXPECT_EQ(2, view.area.SearchNextSlot());

    // A third caller, on a thread of its own: the owner may take a mutex again.
    CHandle mutex(
        ::OpenMutexA(SYNCHRONIZE, FALSE, (view.area.m_strAreaName.str() + "MUX").c_str()));
    ASSERT_TRUE(mutex);
    DWORD waited = WAIT_FAILED;
    std::thread third([&] {
        waited = ::WaitForSingleObject(mutex.Get(), 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            ::ReleaseMutex(mutex.Get());
    });
    third.join();
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "258 is a time-out: the lock was never let go";
}
