// The settings store against a real registry profile of its own per test
// process, checked with the registry functions directly.

#include "settings/ZrProfile.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Seeds values straight into the profile with system calls, runs the store's read, write and flush
// functions over them, then looks at the profile again to see what the store did and did not
// touch. The store keeps its entries in process-wide memory, so ProfileFreeAll both isolates one
// test from the next and stands in for a program restart: the read after it has to go back to the
// profile. The fixture supplies an application object and a registry key of its own. One test
// turns that object over to an INI file, and the last one runs with no application object at all.
const char kSection[] = "ORB600Import";

// A copy of one registry value. An absent value keeps type REG_NONE and empty data, so it reads as
// 0 and as empty text.
struct RegValue {
    bool bPresent = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    // Tests the size, not the type: the text "640" with its terminator is four bytes too and would
    // give a number. Checks that care about the kind compare type as well.
    DWORD Dword() const
    {
        DWORD value = 0;
        if (data.size() == sizeof(value))
            memcpy(&value, data.data(), sizeof(value));
        return value;
    }
    // The stored bytes of a text include its terminator, so the result is cut at the first NUL.
    // With no NUL, find gives npos and the whole data is returned.
    std::string Text() const
    {
        std::string text(data.begin(), data.end());
        return text.substr(0, text.find('\0'));
    }
};

class ProfileStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app.InitHandles(::GetModuleHandleA(nullptr));
        m_app.SetRegistryKey("Tarnwell");
        // Process id and test name together, as in SettingsTest1234-ASecondFlushWritesAgain, keep
        // parallel runs and neighbouring tests out of each other's keys.
        m_app.m_strProfileName.Format(
            "SettingsTest%lu-%s", ::GetCurrentProcessId(),
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Has to match the path the store builds from the registry key and the profile name;
        // otherwise the direct checks would look at a different place.
        m_strKey = "Software\\Tarnwell\\" + std::string(m_app.m_strProfileName.GetString());
        // Entries cached by an earlier test in this process would answer reads in place of the new
        // key.
        ProfileFreeAll();
    }

    void TearDown() override
    {
        // Runs while m_app still exists. The tree delete then takes every section at once; its
        // result is ignored because a test may never have created the key.
        ProfileFreeAll();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_strKey.c_str());
    }

    std::string SectionKey(const char* pszSection) const { return m_strKey + "\\" + pszSection; }

    RegValue Get(const char* pszSection, const char* pszName) const
    {
        RegValue v;
        DWORD size = 0;
        const std::string key = SectionKey(pszSection);
        // The first call has no buffer and asks for the size alone; failure here means the value
        // is absent.
        if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), pszName, RRF_RT_ANY, &v.type, nullptr,
                           &size) != ERROR_SUCCESS)
            return v;
        v.data.resize(size);
        v.bPresent = ::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), pszName, RRF_RT_ANY, &v.type,
                                    v.data.data(), &size) == ERROR_SUCCESS;
        // The second call sets size to the bytes really delivered, which can be fewer than first
        // reported. The exact comparison of a binary block relies on this trim.
        v.data.resize(size);
        return v;
    }

    void SetDword(const char* pszSection, const char* pszName, DWORD value)
    {
        // A fatal assertion in a helper leaves the helper, not the test that called it. The call
        // creates the section's key when it is not there yet.
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetKeyValueA(HKEY_CURRENT_USER, SectionKey(pszSection).c_str(), pszName,
                                    REG_DWORD, &value, sizeof(value)));
    }

    void SetText(const char* pszSection, const char* pszName, const char* pszText)
    {
        // The length counts the terminator, as REG_SZ data should.
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetKeyValueA(HKEY_CURRENT_USER, SectionKey(pszSection).c_str(), pszName,
                                    REG_SZ, pszText, static_cast<DWORD>(strlen(pszText) + 1)));
    }

    void Delete(const char* pszSection, const char* pszName)
    {
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, SectionKey(pszSection).c_str(), pszName);
    }

    bool SectionExists(const char* pszSection) const
    {
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(pszSection).c_str(), 0, KEY_READ,
                            &hKey) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(hKey);
        return true;
    }

    // Names of the subkeys of path, or of its values, as the registry spells
    // them, sorted.
    static std::vector<std::string> Names(const std::string& path, bool bValues)
    {
        std::vector<std::string> names;
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            char name[256];
            // In and out: the buffer's size going in, the name's length without terminator coming
            // out. It must be set afresh each time round, or a short name would shrink the room
            // for the next.
            DWORD size = sizeof(name);
            LONG rc =
                bValues ? ::RegEnumValueA(hKey, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                        : ::RegEnumKeyExA(hKey, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            // Running out of items is the normal end, but any other error ends the list just as
            // quietly.
            if (rc != ERROR_SUCCESS)
                break;
            names.emplace_back(name, size);
        }
        ::RegCloseKey(hKey);
        // Sorted by byte value, so capitals come first: "Width" stands before "lastFOLDER".
        std::sort(names.begin(), names.end());
        return names;
    }

    CWinApp m_app{"QAX4 ORB600"};
    std::string m_strKey;
};

// What the profile holds before the first read.
enum class Stored { Absent, Dword, Text };

// The dword or text member counts only when stored names that kind. The two defaults go to the
// first and the second read of the same name.
struct IntReadCase {
    const char* name;
    Stored stored;
    DWORD dword;
    const char* text;
    int firstDefault;
    int secondDefault;
    int expected;
};

TEST_F(ProfileStore, IntIsReadOnceThenServedFromMemory)
{
    const IntReadCase cases[] = {
        {"Raw", Stored::Absent, 0, nullptr, 1, 0, 1},
        {"SortColumn", Stored::Dword, 3, nullptr, 0, 7, 3},
        {"SortOrder", Stored::Dword, 0xFFFFFFFF, nullptr, 0, 0, -1},
        {"Width", Stored::Text, 0, "640", 300, 0, 300}, // wrong type: the default
    };
    for (const IntReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored == Stored::Dword)
            SetDword(kSection, c.name, c.dword);
        else if (c.stored == Stored::Text)
            SetText(kSection, c.name, c.text);
        EXPECT_EQ(c.expected, ProfileReadInt(kSection, c.name, c.firstDefault));
        SetDword(kSection, c.name, 99); // behind the store's back
        // A result of 99 would mean the registry was read again. For "Raw", 0 would mean the first
        // default was not remembered: it was absent, read as 1, and must stay 1.
        EXPECT_EQ(c.expected, ProfileReadInt(kSection, c.name, c.secondDefault));
    }
}

TEST_F(ProfileStore, TextIsReadOnceThenServedFromMemory)
{
    struct Case {
        const char* name;
        Stored stored;
        const char* expected;
    } cases[] = {
        {"LastFolder", Stored::Text, "C:\\Meter\\Day 1"},
        {"UsedFolder0", Stored::Absent, ""},
        {"UsedFolder1", Stored::Dword, ""}, // wrong type: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text doubles as the text stored beforehand.
        if (c.stored == Stored::Text)
            SetText(kSection, c.name, c.expected);
        else if (c.stored == Stored::Dword)
            SetDword(kSection, c.name, 5);
        EXPECT_EQ(std::string(c.expected), ProfileReadString(kSection, c.name).GetString());
        SetText(kSection, c.name, "D:\\elsewhere");
        EXPECT_EQ(std::string(c.expected), ProfileReadString(kSection, c.name).GetString());
    }
}

TEST_F(ProfileStore, WritesStayInMemoryUntilTheFlush)
{
    // Old values that differ from the new ones, so that a write going through too early would
    // show.
    SetDword(kSection, "Width", 500);
    SetText(kSection, "LastFolder", "C:\\old");

    ProfileWriteInt(kSection, "Width", 800);
    ProfileWriteString(kSection, "LastFolder", "C:\\new");
    ProfileWriteInt("MeasList", "SortColumn", 2);

    // A read after a write answers from memory, not from the profile.
    EXPECT_EQ(800, ProfileReadInt(kSection, "Width", 1));
    EXPECT_STREQ("C:\\new", ProfileReadString(kSection, "LastFolder"));
    EXPECT_EQ(2, ProfileReadInt("MeasList", "SortColumn", 0));

    EXPECT_EQ(500u, Get(kSection, "Width").Dword());
    EXPECT_EQ("C:\\old", Get(kSection, "LastFolder").Text());
    // Not even the section's key may appear before the flush.
    EXPECT_FALSE(SectionExists("MeasList"));

    ProfileFlush();

    RegValue width = Get(kSection, "Width");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), width.type);
    EXPECT_EQ(800u, width.Dword());
    RegValue folder = Get(kSection, "LastFolder");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), folder.type);
    EXPECT_EQ("C:\\new", folder.Text());
    RegValue column = Get("MeasList", "SortColumn");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), column.type);
    EXPECT_EQ(2u, column.Dword());

    // The next run finds them.
    ProfileFreeAll();
    // The default 1 differs from 800, so a value that was not found cannot pass for one that was.
    EXPECT_EQ(800, ProfileReadInt(kSection, "Width", 1));
    EXPECT_STREQ("C:\\new", ProfileReadString(kSection, "LastFolder"));
}

TEST_F(ProfileStore, EmptyTextDeletesTheValueAtTheFlush)
{
    SetText(kSection, "LastFolder", "C:\\old");
    // A neighbour that must survive: the deletion concerns one value, not its section.
    SetText(kSection, "UsedFolder0", "C:\\kept");

    ProfileWriteString(kSection, "LastFolder", "");
    // The deletion waits for the flush like any other write.
    EXPECT_TRUE(Get(kSection, "LastFolder").bPresent);
    ProfileFlush();

    EXPECT_FALSE(Get(kSection, "LastFolder").bPresent);
    EXPECT_EQ("C:\\kept", Get(kSection, "UsedFolder0").Text());

    ProfileFreeAll();
    EXPECT_STREQ("", ProfileReadString(kSection, "LastFolder"));
}

TEST_F(ProfileStore, LetterCaseFormsShareOneEntryAndTheFirstSpellingIsWritten)
{
    ProfileWriteInt("ORB600Import", "Width", 1);
    ProfileWriteInt("orb600IMPORT", "WIDTH", 2);
    EXPECT_EQ(2, ProfileReadInt("Orb600Import", "width", 0));
    ProfileWriteString("orb600import", "lastFOLDER", "C:\\a");
    ProfileWriteString("ORB600IMPORT", "LastFolder", "C:\\b");

    // Fatal, because front() on an empty list is undefined. The three spellings of Width make one
    // entry and the two of LastFolder the other.
    ASSERT_EQ(1u, g_profileSections.size());
    EXPECT_EQ(2u, g_profileSections.front()->m_entries.size());

    ProfileFlush();
    EXPECT_EQ(std::vector<std::string>{"ORB600Import"}, Names(m_strKey, false));
    // Registry lookups ignore letter case but names keep the case they were created with, so only
    // an enumeration shows which spelling was written.
    EXPECT_EQ((std::vector<std::string>{"Width", "lastFOLDER"}), Names(SectionKey(kSection), true));
    EXPECT_EQ(2u, Get(kSection, "Width").Dword());
    EXPECT_EQ("C:\\b", Get(kSection, "LastFolder").Text());
}

TEST_F(ProfileStore, ValuesOnlyReadAreNeverWritten)
{
    SetText(kSection, "Width", "640");
    SetDword(kSection, "Height", 480);
    SetDword(kSection, "UsedFolder0", 12);

    // Wrong-type reads leave a default in memory. Were the flush to write it, the text "640" would
    // become the number 300, and the empty text for UsedFolder0 would delete its value.
    EXPECT_EQ(300, ProfileReadInt(kSection, "Width", 300));
    EXPECT_EQ(480, ProfileReadInt(kSection, "Height", 200));
    EXPECT_STREQ("", ProfileReadString(kSection, "UsedFolder0"));
    EXPECT_EQ(1, ProfileReadInt(kSection, "Raw", 1));
    ProfileWriteInt(kSection, "SortColumn", 4); // so the flush has work to do
    ProfileFlush();

    RegValue width = Get(kSection, "Width");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), width.type);
    EXPECT_EQ("640", width.Text());
    EXPECT_EQ(480u, Get(kSection, "Height").Dword());
    RegValue used = Get(kSection, "UsedFolder0");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), used.type);
    EXPECT_EQ(12u, used.Dword());
    EXPECT_FALSE(Get(kSection, "Raw").bPresent);
    EXPECT_EQ(4u, Get(kSection, "SortColumn").Dword());
}

TEST_F(ProfileStore, ASecondFlushWritesAgain)
{
    ProfileWriteInt(kSection, "Width", 800);
    ProfileWriteString(kSection, "LastFolder", "C:\\new");
    ProfileFlush();

    Delete(kSection, "Width");
    SetText(kSection, "LastFolder", "C:\\changed");
    ProfileFlush();

    // A written entry stays due after a flush, so the second one restores the deleted value and
    // overwrites the change made from outside.
    EXPECT_EQ(800u, Get(kSection, "Width").Dword());
    EXPECT_EQ("C:\\new", Get(kSection, "LastFolder").Text());
}

TEST_F(ProfileStore, FloatDoubleAndBlockEntriesFlushByTheirKind)
{
    const BYTE block[] = {0x00, 0x7F, 0xA5};
    SetText(kSection, "EmptyBlock", "old");

    // Fills the entries by hand: kind, value and m_bChanged together, since an entry not marked as
    // changed is one the flush leaves alone.
    CZrProfileEntry* pFloat = ProfileLocate(kSection, "Gain");
    pFloat->m_kind = ZrProfileKind::Float;
    pFloat->m_fValue = 1.5f;
    pFloat->m_bChanged = TRUE;
    CZrProfileEntry* pDouble = ProfileLocate(kSection, "Offset");
    pDouble->m_kind = ZrProfileKind::Double;
    pDouble->m_dValue = -2.25;
    pDouble->m_bChanged = TRUE;
    CZrProfileEntry* pBlock = ProfileLocate(kSection, "Block");
    pBlock->m_kind = ZrProfileKind::Binary;
    // The entry owns the array through m_pData, and m_nDataSize has to be set to match it.
    pBlock->m_pData.reset(new BYTE[sizeof(block)]);
    memcpy(pBlock->m_pData.get(), block, sizeof(block));
    pBlock->m_nDataSize = sizeof(block);
    pBlock->m_bChanged = TRUE;
    // No data and no size: an empty block deletes the value, here the "old" seeded above, rather
    // than storing zero bytes.
    CZrProfileEntry* pEmpty = ProfileLocate(kSection, "EmptyBlock");
    pEmpty->m_kind = ZrProfileKind::Binary;
    pEmpty->m_bChanged = TRUE;

    ProfileFlush();

    RegValue gain = Get(kSection, "Gain");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), gain.type);
    // Floating-point values are stored as text with six decimals. 1.5 and -2.25 are exact in
    // binary, so rounding cannot blur the comparison.
    EXPECT_EQ("1.500000", gain.Text());
    EXPECT_EQ("-2.250000", Get(kSection, "Offset").Text());
    RegValue stored = Get(kSection, "Block");
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), stored.type);
    EXPECT_EQ(std::vector<BYTE>(block, block + sizeof(block)), stored.data);
    EXPECT_FALSE(Get(kSection, "EmptyBlock").bPresent);
}

TEST_F(ProfileStore, PrivateIniProfileRoundTrip)
{
    char temp[MAX_PATH];
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    char ini[MAX_PATH];
    // GetTempPathA ends its path with a backslash, so none is added. The path must be full: the
    // private profile functions look for a bare file name in the Windows directory.
    std::snprintf(ini, sizeof(ini), "%ssettings%lu.INI", temp, ::GetCurrentProcessId());
    ::DeleteFileA(ini);
    // With the registry key empty, the store takes the profile name as the path of an INI file.
    m_app.m_strRegistryKey.Empty();
    m_app.m_strProfileName = ini;
    ::WritePrivateProfileStringA(kSection, "LastFolder", "C:\\old", ini);

    EXPECT_EQ(1, ProfileReadInt(kSection, "Raw", 1));
    ProfileWriteInt(kSection, "Width", 812);
    ProfileWriteString(kSection, "UsedFolder0", "C:\\Meter");
    ProfileWriteString(kSection, "LastFolder", "");
    CZrProfileEntry* pBlock = ProfileLocate("MeasList", "Block");
    pBlock->m_kind = ZrProfileKind::Binary;
    pBlock->m_pData.reset(new BYTE[2]{0x0F, 0xA0});
    pBlock->m_nDataSize = 2;
    pBlock->m_bChanged = TRUE;
    ProfileFlush();

    char text[64];
    EXPECT_EQ(812u, ::GetPrivateProfileIntA(kSection, "Width", 0, ini));
    ::GetPrivateProfileStringA(kSection, "LastFolder", "<absent>", text, sizeof(text), ini);
    // The marker default tells a deleted key from one that is present with empty text.
    EXPECT_STREQ("<absent>", text);
    ::GetPrivateProfileStringA(kSection, "Raw", "<absent>", text, sizeof(text), ini);
    EXPECT_STREQ("<absent>", text);
    ::GetPrivateProfileStringA("MeasList", "Block", "", text, sizeof(text), ini);
    // Two hexadecimal digits for each byte, high digit first: 0x0F, 0xA0 gives 0FA0.
    EXPECT_STREQ("0FA0", text);

    ProfileFreeAll();
    EXPECT_EQ(812, ProfileReadInt(kSection, "Width", 0));
    EXPECT_STREQ("C:\\Meter", ProfileReadString(kSection, "UsedFolder0"));
    EXPECT_STREQ("", ProfileReadString(kSection, "LastFolder"));
    EXPECT_FALSE(SectionExists(kSection)); // nothing went to the registry
    ::DeleteFileA(ini);
}

// Outside the fixture, because the fixture's m_app member would supply the application object this
// test must do without.
TEST(ProfileStoreWithoutApp, ReadsGiveTheDefaultAndTheFlushIsHarmless)
{
    ASSERT_EQ(nullptr, AfxGetApp());
    ProfileFreeAll();
    EXPECT_EQ(7, ProfileReadInt(kSection, "Width", 7));
    EXPECT_STREQ("", ProfileReadString(kSection, "LastFolder"));
    ProfileWriteInt(kSection, "Width", 9);
    ProfileFlush();
    // The written 9 still answers after a flush that had no profile to go to; the default 7 would
    // mean the entry was lost.
    EXPECT_EQ(9, ProfileReadInt(kSection, "Width", 7));
    // Leaves no Width entry behind for whatever runs next in this process.
    ProfileFreeAll();
}

} // namespace
