// The raw-file rule: a measurement's raw signal file beside it or in the
// sibling folder "raw", found on its own and for the records of a scan, in
// memory and on the machine's own file system.
#include "ScanTrees.h"
#include "meas/FolderScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> RawPaths(const std::string& place, std::vector<int> numbers)
{
    std::vector<std::string> paths;
    for (int n : numbers)
        paths.push_back(place + "M" + std::to_string(n) + ".raw");
    return paths;
}

// Wine lists one folder at a time per process, and reads a whole folder to
// tell that a name is not there: the calling thread lists each place of raw
// files once and looks up only the names a listing shows, or every name of a
// place it cannot list.
TEST_P(FolderScanIn, RawFilesAreLookedForOnTheCallingThreadFromOneListingOfEachPlace)
{
    const std::string kBeside = "D:\\DATA\\", kSibling = "D:\\raw\\";
    const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        const char* name;
        std::set<std::string> unlistable;
        std::vector<std::string> lookups; // M12.RAW's listing shows M12.raw
    } cases[] = {
        {"both listed",
         {},
         Sorted(Concat({RawPaths(kBeside, {0, 1, 2, 3, 12}), RawPaths(kSibling, {4, 5, 6, 7})}))},
        {"beside not listed",
         {kBeside + "*.raw"},
         Sorted(Concat({RawPaths(kBeside, kAll), RawPaths(kSibling, {4, 5, 6, 7})}))},
        {"sibling not listed",
         {kSibling + "*.raw"},
         Sorted(Concat({RawPaths(kBeside, {0, 1, 2, 3, 12}),
                        RawPaths(kSibling, {4, 5, 6, 7, 8, 9, 10, 11, 12})}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeFileSystem fs;
        fs.m_unlistable = c.unlistable;
        for (int i : kAll)
            fs.Add(kBeside + "M" + std::to_string(i) + ".orb6", kRawStored);
        for (int i = 0; i < 4; ++i) {
            fs.Add(kBeside + "M" + std::to_string(i) + ".raw", "xyz");
            fs.Add(kSibling + "M" + std::to_string(i + 4) + ".raw", "xyz");
        }
        fs.Add(kBeside + "M12.RAW", "xyz"); // another name where names have case
        CORB600JsonArray records;
        CScanSink sink;
        Scan(fs, "D:\\DATA", records, sink);

        std::vector<std::string> texts;
        for (const auto& r : records)
            texts.push_back(RecordText(*r));
        std::vector<std::string> expected;
        for (int i : kAll)
            expected.push_back("M" + std::to_string(i) + ".orb6 raw=" + (i < 8 ? "1" : "2"));
        EXPECT_EQ(Sorted(texts), Sorted(expected));
        EXPECT_EQ(Sorted(fs.m_lookups), c.lookups);
        EXPECT_EQ(fs.m_patterns, (std::vector<std::string>{kBeside + "*.orb6", kBeside + "*.raw",
                                                           kSibling + "*.raw"}));
        EXPECT_EQ(fs.m_lookupThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}

TEST(FindRawFile, Places)
{
    CFakeFileSystem fs;
    fs.Add("D:\\DATA\\M0001.raw", "");
    fs.Add("D:\\raw\\M0002.raw", "");
    fs.Add("D:\\DATA\\A.B.raw", "");
    fs.Add("D:\\DATA\\A.raw", "");
    fs.Add("D:\\raw\\M0005.raw", "");
    fs.Add("D:\\DATA\\M0005.raw", "");
    fs.Add("raw\\Root.raw", "");
    fs.Add("DATA\\Rel.orb6", "");
    fs.Add("raw\\Rel.raw", "");
    struct Case {
        const char* pszFolder;
        const char* pszName;
        const char* pszResult;
    } cases[] = {
        {"D:\\DATA\\", "M0001.orb6", "D:\\DATA\\M0001.raw"},
        {"D:\\DATA", "M0001.orb6", "D:\\DATA\\M0001.raw"},
        {"D:\\DATA\\", "M0002.orb6", "D:\\raw\\M0002.raw"},
        {"D:\\DATA", "M0002.orb6", "D:\\raw\\M0002.raw"},
        {"D:\\DATA\\", "M0003.orb6", ""},
        {"D:\\DATA\\", "A.B.orb6", "D:\\DATA\\A.B.raw"},
        {"D:\\DATA\\", "M0005.orb6", "D:\\DATA\\M0005.raw"}, // beside wins
        // A root has no sibling folder: nothing relative to the current folder.
        {"D:\\", "Root.orb6", ""},
        {"\\", "Root.orb6", ""},
        // A relative folder's sibling is relative too.
        {"DATA", "Rel.orb6", "raw\\Rel.raw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRawFile(c.pszFolder, c.pszName, fs), c.pszResult)
            << c.pszFolder << " " << c.pszName;
    EXPECT_EQ(std::count(fs.m_lookups.begin(), fs.m_lookups.end(), "raw\\Root.raw"), 0);
}

// The scan's raw states are FindRawFile's on the machine's own file system,
// whatever it makes of letter case: ASCII and code-page letters, beside and
// in the sibling folder.
TEST(DiskFolder, ScanFindsTheRawFilesFindRawFileFinds)
{
    const std::pair<const char*, const char*> files[] = {
        {"DATA\\plain.orb6", "DATA\\plain.raw"},
        {"DATA\\lower.orb6", "DATA\\LOWER.RAW"},
        {"DATA\\Upper.orb6", "raw\\upper.raw"},
        {"DATA\\\xC4x.orb6", "DATA\\\xE4x.raw"}, // Windows-1252 A and a with diaeresis
        {"DATA\\\xD6.orb6", "raw\\\xF6.RAW"},
        {"DATA\\none.orb6", nullptr},
    };
    DiskTree tree;
    tree.Dir("DATA");
    tree.Dir("raw");
    for (const auto& f : files) {
        tree.File(f.first, kRawStored, 0);
        if (f.second)
            tree.File(f.second, "xyz", 0);
    }
    const CString strFolder = tree.Path("DATA");
    CORB600JsonArray records;
    CScanSink sink;
    CORB600FolderScan(ZrPlatformFileSystem()).Scan(strFolder, records, sink);
    ASSERT_EQ(records.size(), std::size(files));
    std::map<std::string, ORB600RawState> states;
    for (const auto& r : records) {
        const CString strRaw = FindRawFile(strFolder, r->m_strFileName);
        EXPECT_EQ(r->m_rawState, strRaw.IsEmpty() ? ORB600RawState::Missing : ORB600RawState::Found)
            << r->m_strFileName.GetString() << " " << strRaw.GetString();
        states[r->m_strFileName.str()] = r->m_rawState;
    }
    EXPECT_EQ(states["plain.orb6"], ORB600RawState::Found);
    EXPECT_EQ(states["none.orb6"], ORB600RawState::Missing);
}

#ifdef _WIN32
// A folder named by one double-byte character whose trail byte is 0x5C.
TEST(DiskFolder, Cp932FolderWithBackslashTrailByte)
{
    if (::GetACP() != 932)
        GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 932";
    const char* const FOLDER = "\x95\x5C"; // U+8868
    DiskTree tree;
    tree.Dir(FOLDER);
    tree.Dir("raw");
    tree.File(std::string(FOLDER) + "\\M0001.orb6", kRawStored, 0);
    tree.File(std::string(FOLDER) + "\\M0001.raw", "xyz", 0);
    tree.File(std::string(FOLDER) + "\\M0002.orb6", kRawStored, 0);
    tree.File("raw\\M0002.raw", "xyz", 0);
    CString strFolder = tree.Path(FOLDER);
    for (const CString& s : {strFolder, strFolder + "\\"}) {
        CORB600JsonArray records;
        CScanSink sink;
        CORB600FolderScan(ZrPlatformFileSystem()).Scan(s, records, sink);
        std::vector<std::string> texts;
        for (const auto& r : records)
            texts.push_back(RecordText(*r));
        EXPECT_EQ(Sorted(texts), (std::vector<std::string>{"M0001.orb6 raw=1", "M0002.orb6 raw=1"}))
            << s.GetString();
        EXPECT_EQ(FindRawFile(s, "M0001.orb6"), strFolder + "\\M0001.raw");
        EXPECT_EQ(FindRawFile(s, "M0002.orb6"), tree.Path("raw\\M0002.raw"));
    }
}
#endif

} // namespace

namespace {

// The text with its last digit changed: another measurement of its size.
std::string OtherDigit(std::string text)
{
    const size_t nAt = text.find_last_of("0123456789");
    text[nAt] = text[nAt] == '1' ? '2' : '1';
    return text;
}

} // namespace

// What lies at a listed record's paths, against what the scan listed: a
// file gone, written since, or replaced by one of the same size (caught
// only when read again), and a raw file replaced or gone.
TEST(ListedFiles, AreCheckedAgainstTheListing)
{
    const std::string kMeasPath = "D:\\DATA\\M1.orb6", kRawPath = "D:\\DATA\\M1.raw";
    const struct {
        const char* what;
        std::function<void(CFakeFileSystem&)> change;
        bool bReadAgain;
        ORB600FileCheck check;
        const char* rawPath;
    } cases[] = {
        {"unchanged", [](CFakeFileSystem&) {}, true, ORB600FileCheck::Unchanged,
         "D:\\DATA\\M1.raw"},
        {"gone",
         [&](CFakeFileSystem& fs) {
             CFakeFileSystem::File f;
             f.bVanished = true;
             fs.Add(kMeasPath, f);
         },
         true, ORB600FileCheck::Gone, ""},
        {"written since", [&](CFakeFileSystem& fs) { fs.Add(kMeasPath, kRawStored + " "); }, false,
         ORB600FileCheck::Changed, ""},
        {"same size, by its stamps",
         [&](CFakeFileSystem& fs) { fs.Add(kMeasPath, OtherDigit(kRawStored)); }, false,
         ORB600FileCheck::Unchanged, "D:\\DATA\\M1.raw"},
        {"same size, read again",
         [&](CFakeFileSystem& fs) { fs.Add(kMeasPath, OtherDigit(kRawStored)); }, true,
         ORB600FileCheck::Changed, ""},
        {"raw file replaced",
         [&](CFakeFileSystem& fs) { fs.Add(kRawPath, std::string(40, '\x02')); }, true,
         ORB600FileCheck::RawChanged, ""},
        {"raw file gone",
         [&](CFakeFileSystem& fs) {
             CFakeFileSystem::File f;
             f.bVanished = true;
             fs.Add(kRawPath, f);
         },
         true, ORB600FileCheck::Unchanged, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeFileSystem fs;
        fs.Add(kMeasPath, kRawStored);
        fs.Add(kRawPath, std::string(48, '\x01'));
        CORB600FolderScan scan(fs);
        scan.SetWorkers(0);
        CScanSink sink;
        const std::unique_ptr<CORB600Folder> folder = scan.ScanFolder("D:\\DATA", sink);
        ASSERT_EQ(1, folder->GetRecordCount());
        const CORB600Json& listed = *folder->GetRecord(0);
        ASSERT_EQ(ORB600RawState::Found, listed.m_rawState);
        c.change(fs);
        CString strRawPath = "not set";
        EXPECT_EQ(c.check,
                  CheckListedFiles(folder->GetPath(), listed, c.bReadAgain, strRawPath, fs));
        EXPECT_EQ(c.rawPath, strRawPath.str());
    }
}
