// The hand-over's temporary files on their own, without a host: unique
// names in the temporary folder, and a write larger than a 32-bit count.

#include "handover/TempFiles.h"
#include "tests/support/ToolProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

TEST(UniqueTempName, PrefixOverTheCounterAndTheExtension)
{
    ScratchFolder tmp;
    char previous[MAX_PATH] = "";
    ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
    ::SetEnvironmentVariableA("TMP", tmp.Path().c_str());

    struct Case {
        const char* prefix;
        const char* extension;
        size_t hexDigits;
    } cases[] = {{"~", "tmp", 7}, {"ABCD", "x", 5}, {"", "", 8}};
    for (const Case& c : cases) {
        CString path = MakeUniqueTempName(c.extension, c.prefix);
        std::string name = path.Mid(path.ReverseFind('\\') + 1).str();
        EXPECT_EQ(tmp.Path(), path.Left(path.ReverseFind('\\') + 1).str());
        std::string prefix = std::string(c.prefix).substr(0, 3);
        ASSERT_EQ(prefix.size() + c.hexDigits + std::strlen(c.extension), name.size()) << name;
        EXPECT_EQ(prefix, name.substr(0, prefix.size()));
        EXPECT_EQ(std::string::npos,
                  name.substr(prefix.size(), c.hexDigits).find_first_not_of("0123456789ABCDEF"));
        EXPECT_EQ(c.extension, name.substr(prefix.size() + c.hexDigits));
    }

    // A name that a folder holds is taken too. Calls within one tick of
    // the clock start from the same counter value.
    for (int i = 0; i < 20; ++i) {
        CString path = MakeUniqueTempName("tmp", "~");
        EXPECT_TRUE(::CreateDirectoryA(path, nullptr)) << path.str();
    }

    // A taken name is skipped: the next one differs and does not exist.
    CString first = MakeUniqueTempName("tmp", "~");
    std::ofstream(first.str()) << "x";
    CString second = MakeUniqueTempName("tmp", "~");
    EXPECT_NE(first, second);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(second));
    ::DeleteFileA(first);
    ::SetEnvironmentVariableA("TMP", previous);
}

// A write of more than 4 GiB at once goes out whole: its size once went to
// the system as a 32-bit count.
TEST(Win32File, WriteOfMoreThan4GiB)
{
    const uint64_t size = (4ull << 30) + 16;
    // In memory only: 4 GiB to a disk would cost the test run minutes.
    const std::string folder = "Z:\\dev\\shm\\";
    ULARGE_INTEGER free;
    if (!::GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr) ||
        free.QuadPart < size + (1ull << 30))
        GTEST_SKIP() << "no shared-memory file system with 5 GiB free";
    // Pages never touched read as zeros and take no memory.
    char* data =
        static_cast<char*>(::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!data)
        GTEST_SKIP() << "no 4 GiB of address space";
    std::memcpy(data + size - 16, "the last sixteen", 16);

    const std::string path = folder + "orb-write-4gib.bin";
    uint64_t written = 0;
    char tail[17] = "";
    {
        CHandOverFile file;
        ASSERT_TRUE(file.Create(path.c_str(), 0));
        EXPECT_TRUE(file.WriteAt(0, data, size));
        EXPECT_TRUE(file.GetSize(written));
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size - 16);
        EXPECT_TRUE(::SetFilePointerEx(file.Handle(), at, nullptr, FILE_BEGIN));
        EXPECT_TRUE(file.Read(tail, 16));
    }
    ::DeleteFileA(path.c_str());
    ::VirtualFree(data, 0, MEM_RELEASE);
    EXPECT_EQ(size, written);
    EXPECT_STREQ("the last sixteen", tail);
}
