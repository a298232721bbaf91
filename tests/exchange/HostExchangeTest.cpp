// Host and clients as separate processes: qax4sim creates the area of its
// folder and answers; exchange_client copies attach from the same folder.

#include "ExchangeSite.h"
#include "exchange/ZrExchangeClient.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char kNoConnection[] = "WARNING! Connection with the main application is not possible.";
const char kAppName[] = "QAX4 ORB600";

// The records of one command code.
std::vector<HostRecord> RecordsOf(const std::vector<HostRecord>& all, int code)
{
    std::vector<HostRecord> r;
    for (const HostRecord& h : all)
        if (h.code == code)
            r.push_back(h);
    return r;
}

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

} // namespace

TEST(HostExchange, OneFittingSlotIsTakenWhateverTheInstance)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 4,QAORB600,Only"));
    for (const char* instance : {"-1", "0", "7"}) {
        SCOPED_TRACE(instance);
        ClientRun run = site.RunClient(std::string("-i ") + instance);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ((std::vector<std::string>{"open 1", "attach 0 4 0 1", "detach 0 0"}), run.lines);
    }
    std::vector<HostRecord> records = site.ReadRecord();
    ASSERT_EQ(6u, records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(i % 2 ? HOSTCMD_DETACH : HOSTCMD_ATTACH, records[i].code);
        EXPECT_EQ(4, records[i].slot);
        EXPECT_EQ(0x1234ul, records[i].tag);
        EXPECT_EQ("exchange_client", records[i].name);
    }
}

TEST(HostExchange, SeveralFittingSlotsAskTheHostInstance)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 2,QAORB600,First -slot 9,QAORB600,Second"));
    struct Case {
        const char* instance;
        const char* attach;
    } cases[] = {
        {"-1", "attach 253 -1 0 0"}, // declined: area closed, nothing sent
        {"2", "attach 253 -1 0 0"},  // past the list counts as declined
        {"1", "attach 0 9 0 1"},
        {"0", "attach 0 2 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        ClientRun run = site.RunClient(std::string("-report -i ") + c.instance);
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(3u, run.lines.size());
        EXPECT_EQ(c.attach, run.lines[1]);
        EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
    }
    std::vector<HostRecord> attaches = RecordsOf(site.ReadRecord(), HOSTCMD_ATTACH);
    ASSERT_EQ(2u, attaches.size());
    EXPECT_EQ(9, attaches[0].slot);
    EXPECT_EQ(2, attaches[1].slot);
}

TEST(HostExchange, NoAreaGives254WithTheConnectionMessage)
{
    ExchangeSite site; // no host here
    ExchangeSite elsewhere;
    ASSERT_TRUE(elsewhere.StartHost("")); // a host in another folder does not count
    ASSERT_NE(site.AreaId(), elsewhere.AreaId());

    ClientRun run = site.RunClient("-report");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ((std::vector<std::string>{"open 0"}), run.lines);
    ASSERT_EQ(1u, run.boxes.size());
    EXPECT_EQ(kAppName, run.boxes[0].caption);
    EXPECT_EQ(kNoConnection, run.boxes[0].text);
    EXPECT_TRUE(elsewhere.ReadRecord().empty());
}

TEST(HostExchange, NoFittingSlotGives254AndClosesTheArea)
{
    ExchangeSite site;
    // A slot of a window that has gone, a name in other letter case, a longer
    // name, and a named slot the host does not offer.
    ASSERT_TRUE(site.StartHost("-deadslot 0,QAORB600,Dead -slot 1,qaorb600,Case "
                               "-slot 2,QAORB6000,Longer -slot 3,Other,Other"));
    AreaView view(site);
    ASSERT_TRUE(view.open);
    std::strcpy(view.area.m_pSlots[5].szSlotName, "QAORB600"); // nInUse stays 0
    view.area.m_pSlots[5].hHostWnd = HandleToULong(site.Host());

    ClientRun run = site.RunClient("-report -i 0");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ((std::vector<std::string>{"open 1", "attach 254 -1 0 0", "detach 0 -"}), run.lines);
    ASSERT_EQ(1u, run.boxes.size());
    EXPECT_EQ(kNoConnection, run.boxes[0].text);
    EXPECT_TRUE(site.ReadRecord().empty());
}

TEST(HostExchange, UnfitSlotsAreSkippedAndSlot31IsFound)
{
    ExchangeSite site;
    // Were the dead or the case-different slot taken for a fit, there would
    // be several candidates and -i -1 would decline.
    ASSERT_TRUE(site.StartHost("-deadslot 0,QAORB600,Dead -slot 1,qaorb600,Case "
                               "-slot 31,QAORB600,Last"));
    ClientRun run = site.RunClient("-i -1");
    ASSERT_EQ(3u, run.lines.size());
    EXPECT_EQ("attach 0 31 0 1", run.lines[1]);
}

TEST(HostExchange, RefusedAttachIsReportedThenDetached)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 6,QAORB600,Refusing -reply 5=0x507"));
    AreaView view(site);
    ASSERT_TRUE(view.open);

    ClientRun run = site.RunClient("-report -tag ABC -name Refused");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ((std::vector<std::string>{"open 1", "attach 7 6 5 1", "detach 0 0"}), run.lines);
    ASSERT_EQ(1u, run.boxes.size());
    EXPECT_EQ("WARNING! Main application error: No time data.", run.boxes[0].text);

    std::vector<HostRecord> records = site.ReadRecord();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(HOSTCMD_ATTACH, records[0].code);
    EXPECT_EQ(HOSTCMD_DETACH, records[1].code);
    // The tag is cleared only after the detach command has returned.
    EXPECT_EQ(0xABCul, records[1].tag);
    EXPECT_EQ(0u, view.Slot(6).nClientTag);
    EXPECT_STREQ("Refused", view.Slot(6).szClientName);
}

TEST(HostExchange, RepliesAreReadAsStatusAndSignedValue)
{
    ExchangeSite site;
    ASSERT_TRUE(
        site.StartHost("-reply 26=0x300 -reply 2=0x102 -reply 27=-256 -reply 22=0xFFFFFF0D"));
    ClientRun run = site.RunClient("-cmds 26,2,27,22");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ((std::vector<std::string>{"open 1", "attach 0 0 0 1", "cmd 26 0 3", "cmd 2 2 1",
                                        "cmd 27 0 -1", "cmd 22 13 -1", "detach 0 0"}),
              run.lines);
    std::vector<HostRecord> records = site.ReadRecord();
    ASSERT_EQ(6u, records.size());
    const int order[] = {5, 26, 2, 27, 22, 4};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(order[i], records[i].code);
        EXPECT_EQ(0, records[i].slot);
    }
}

TEST(HostExchange, HostWindowGoneBetweenCommands)
{
    ExchangeSite site;
    ASSERT_TRUE(site.StartHost("-slot 3,QAORB600,Closing -close 26 -reply 26=0x400"));
    AreaView view(site);
    ASSERT_TRUE(view.open);

    ClientRun run = site.RunClient("-cmds 26,2");
    ASSERT_TRUE(run.ended);
    // The reply of the closing command still arrives; after it nothing is
    // sent, the last reply is 0 and the tag is cleared all the same.
    EXPECT_EQ((std::vector<std::string>{"open 1", "attach 0 3 0 1", "cmd 26 0 4", "cmd 2 255 0",
                                        "detach 0 0"}),
              run.lines);
    EXPECT_TRUE(site.WaitForHostExit());
    std::vector<HostRecord> records = site.ReadRecord();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(HOSTCMD_FILE_FIRST, records[1].code);
    EXPECT_EQ(0u, view.Slot(3).nClientTag);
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

    char goName[64];
    std::snprintf(goName, sizeof(goName), "orbtest-go-%lu",
                  static_cast<unsigned long>(::GetCurrentProcessId()));
    HANDLE hGo = ::CreateEventA(nullptr, TRUE, FALSE, goName);
    ASSERT_NE(nullptr, hGo);
    const int kRounds = 1000;
    const std::string common =
        std::string("-cmds 26,22 -rounds ") + std::to_string(kRounds) + " -go " + goName;
    ToolProcess a, b;
    std::string outA = site.Folder() + "a.txt", outB = site.Folder() + "b.txt";
    ASSERT_TRUE(site.StartClient(a, common + " -i 0 -tag A1 -name ClientA", outA));
    ASSERT_TRUE(site.StartClient(b, common + " -i 1 -tag B2 -name ClientB", outB));
    PumpMessages(300);
    ::SetEvent(hGo);
    EXPECT_TRUE(a.WaitForExit(120000));
    EXPECT_TRUE(b.WaitForExit(120000));
    ::CloseHandle(hGo);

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
