// The area object within one process. Each test names its area after an
// empty "executable" in a folder of its own, found through the current
// directory, so that parallel tests never share an area.

#include "exchange/ZrExchange.h"
#include "exchange/Crc32.h"
#include "framework/File.h"
#include "framework/Handle.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// An empty file named like an executable, and the folder made current so
// that the file search finds it.
class StubExe {
public:
    explicit StubExe(const std::string& folder) : m_folder(folder)
    {
        static int counter = 0;
        char name[48];
        std::snprintf(name, sizeof(name), "zrx%lu_%d",
                      static_cast<unsigned long>(::GetCurrentProcessId()), ++counter);
        m_name = name;
        ::CreateDirectoryA(folder.c_str(), nullptr);
        CFile stub;
        stub.Create(Path().c_str(), 0);
        char old[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, old);
        m_oldDir = old;
        ::SetCurrentDirectoryA(folder.c_str());
    }
    ~StubExe()
    {
        ::SetCurrentDirectoryA(m_oldDir.c_str());
        ::DeleteFileA(Path().c_str());
    }
    StubExe(const StubExe&) = delete;
    StubExe& operator=(const StubExe&) = delete;

    const char* Name() const { return m_name.c_str(); }
    std::string Path() const { return m_folder + m_name + ".EXE"; }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_oldDir;
};

std::string AreaNameOf(const char* exeName)
{
    CZrExchange area;
    area.MakeAreaName(exeName);
    return area.m_strAreaName.GetString();
}

HWND NewWindow()
{
    return ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

void Offer(ExchangeSlot& slot, const char* name, HWND hWnd)
{
    slot.nInUse = 1;
    slot.hHostWnd = HandleToULong(hWnd);
    std::strcpy(slot.szSlotName, name);
}

} // namespace

TEST(ZrExchange, AreaNameFollowsTheLongFormOfTheFolder)
{
    ScratchFolder scratch;
    const std::string longFolder = scratch.Path() + "Long Folder Of Programs\\";
    const std::string otherFolder = scratch.Path() + "Another Folder Of Programs\\";
    std::string nameLong, nameShort, nameOther, shortFolder;
    {
        StubExe exe(longFolder);
        nameLong = AreaNameOf(exe.Name());

        char shortPath[MAX_PATH] = "";
        ::GetShortPathNameA(longFolder.c_str(), shortPath, MAX_PATH);
        shortFolder = shortPath;
        ::SetCurrentDirectoryA(shortFolder.c_str());
        nameShort = AreaNameOf(exe.Name());
    }
    {
        StubExe exe(otherFolder);
        nameOther = AreaNameOf(exe.Name());
    }
    ::RemoveDirectoryA(longFolder.c_str());
    ::RemoveDirectoryA(otherFolder.c_str());

    char longBase[MAX_PATH];
    DWORD n = ::GetLongPathNameA(scratch.Path().c_str(), longBase, MAX_PATH);
    std::string expectedFolder = std::string(longBase, n) + "Long Folder Of Programs\\";
    char expected[16];
    std::snprintf(expected, sizeof(expected), "QAX%08X",
                  static_cast<unsigned>(Crc32(expectedFolder.data(), expectedFolder.size())));
    EXPECT_EQ(expected, nameLong);
    EXPECT_NE(nameLong, nameOther);
    if (shortFolder.empty() || shortFolder == longFolder)
        GTEST_SKIP() << "no short path on this machine";
    EXPECT_EQ(nameLong, nameShort) << "through " << shortFolder;
}

TEST(ZrExchange, CreateOpenAndClose)
{
    ScratchFolder scratch;
    StubExe exe(scratch.Path());

    CZrExchange client;
    EXPECT_FALSE(client.Open(exe.Name())) << "no host yet";
    EXPECT_EQ(nullptr, client.m_pSlots);
    EXPECT_FALSE(client.m_mapping.IsOpen());

    CZrExchange host;
    ASSERT_TRUE(host.Create(exe.Name()));
    ASSERT_NE(nullptr, host.m_pSlots);
    const std::string mutexName = host.m_strAreaName.str() + "MUX";
    EXPECT_TRUE(CHandle(::OpenMutexA(SYNCHRONIZE, FALSE, mutexName.c_str()))) << mutexName;

    // Both sides see the same memory.
    ASSERT_TRUE(client.Open(exe.Name()));
    EXPECT_EQ(host.m_strAreaName, client.m_strAreaName);
    host.m_pSlots[31].nClientTag = 0x5A5A;
    EXPECT_EQ(0x5A5Au, client.m_pSlots[31].nClientTag);
    // Mapping an opened area again keeps its one view.
    ExchangeSlot* pView = client.m_pSlots;
    EXPECT_TRUE(client.MapView());
    EXPECT_EQ(pView, client.m_pSlots);

    // A second Create of the same area clears every byte of it.
    std::memset(host.m_pSlots, 0xAB, kExchangeAreaSize);
    CZrExchange again;
    ASSERT_TRUE(again.Create(exe.Name()));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(client.m_pSlots);
    int nonzero = 0;
    for (int i = 0; i < kExchangeAreaSize; ++i)
        nonzero += bytes[i] != 0;
    EXPECT_EQ(0, nonzero);

    client.m_nCursor = 5;
    for (CZrExchange* p : {&client, &host, &again}) {
        p->Close();
        p->Close();
        EXPECT_EQ(nullptr, p->m_pSlots);
        EXPECT_FALSE(p->m_mapping.IsOpen());
        EXPECT_EQ(nullptr, p->m_pMutex);
        EXPECT_EQ(-1, p->m_nCursor);
        EXPECT_EQ(11, p->m_strAreaName.GetLength());
    }
    // Everything was let go: the area no longer exists.
    CZrExchange late;
    EXPECT_FALSE(late.Open(exe.Name()));
}

TEST(ZrExchange, SearchReturnsFittingSlotsInOrder)
{
    ScratchFolder scratch;
    StubExe exe(scratch.Path());
    CZrExchange area;
    ASSERT_TRUE(area.Create(exe.Name()));
    ExchangeSlot* slots = area.m_pSlots;

    HWND hLive = NewWindow();
    HWND hOther = NewWindow();
    HWND hDead = NewWindow();
    ::DestroyWindow(hDead);
    ASSERT_TRUE(hLive && hOther);

    Offer(slots[0], "QAORB600", hLive);
    slots[0].nInUse = 0;                  // not offered
    Offer(slots[3], "QAORB600", hLive);   // fits
    Offer(slots[4], "QAORB600", hDead);   // window gone
    Offer(slots[7], "qaorb600", hLive);   // other letter case
    Offer(slots[8], "QAORB60", hLive);    // a prefix
    Offer(slots[20], "QAORB600", hOther); // fits, another host window
    // The last slot, every byte but the name's end set.
    std::memset(&slots[31], 'Z', sizeof(ExchangeSlot));
    Offer(slots[31], "QAORB600", hLive);

    area.m_strSlotName = "QAORB600";
    area.m_hWndFilter = nullptr;
    area.m_nCursor = 0;
    EXPECT_EQ(3, area.SearchNextSlot());
    EXPECT_EQ(20, area.SearchNextSlot());
    EXPECT_EQ(31, area.SearchNextSlot());
    EXPECT_EQ(-1, area.SearchNextSlot());
    EXPECT_EQ(-1, area.m_nCursor);
    EXPECT_EQ(-1, area.SearchNextSlot());

    area.m_hWndFilter = hOther;
    area.m_nCursor = 0;
    EXPECT_EQ(20, area.SearchNextSlot());
    EXPECT_EQ(-1, area.SearchNextSlot());

    area.m_nCursor = 32;
    EXPECT_EQ(-1, area.SearchNextSlot());
    EXPECT_EQ(-1, area.m_nCursor);

    // A description that fills its field ends with the field.
    EXPECT_EQ(std::string(32, 'Z'), area.GetSlotDescription(31).str());
    std::strcpy(slots[3].szDescription, "Bench 2");
    EXPECT_EQ("Bench 2", area.GetSlotDescription(3).str());

    // No lock is left behind after an access.
    EXPECT_EQ(nullptr, area.m_pLock);
    CHandle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, (area.m_strAreaName.str() + "MUX").c_str()));
    ASSERT_TRUE(mutex);
    DWORD waited = WAIT_FAILED;
    // Another thread, since the owner of a mutex may take it again.
    std::thread other([&] {
        waited = ::WaitForSingleObject(mutex.Get(), 0);
        if (waited == WAIT_OBJECT_0)
            ::ReleaseMutex(mutex.Get());
    });
    other.join();
    EXPECT_EQ(WAIT_OBJECT_0, waited);

    ::DestroyWindow(hLive);
    ::DestroyWindow(hOther);
}

TEST(ZrExchange, ClosedAreaFindsNothing)
{
    CZrExchange area;
    area.m_strSlotName = "QAORB600";
    area.m_nCursor = 0;
    EXPECT_EQ(-1, area.SearchNextSlot());
    EXPECT_EQ("", area.GetSlotDescription(0).str());
    EXPECT_FALSE(area.OpenById(0x7E57AB5E));
    EXPECT_EQ("QAX7E57AB5E", area.m_strAreaName.str());
}
