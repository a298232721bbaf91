// The machine's own file system behind CZrFileSystem: what the folder
// scan's cases on disk cannot show.
#include "meas/ZrFileSystem.h"
#include "ScanTrees.h"

#include <gtest/gtest.h>

#include <new>

#ifdef _WIN32
#include "framework/FindHandle.h"

#include <windows.h>
#else
#include <filesystem>
#endif

namespace {

// Handles (Windows) or file descriptors (POSIX) this process holds open.
size_t OpenHandles()
{
#ifdef _WIN32
    DWORD n = 0;
    EXPECT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &n));
    return n;
#else
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
#endif
}

// A caller that throws between two entries, as a scan out of memory does,
// leaves the listed folder closed.
TEST(DiskFolder, AListingLeftByAThrowLeavesNothingOpen)
{
    DiskTree tree;
    tree.Dir("F");
    for (const char* name : {"F\\a.orb6", "F\\b.orb6", "F\\c.orb6"})
        tree.File(name, kMeas, 0);
    const CString strPattern = tree.Path("F\\*.orb6");
#ifdef _WIN32
    {
        const size_t nBefore = OpenHandles();
        WIN32_FIND_DATAA wfd;
        CFindHandle find;
        ASSERT_TRUE(find.First(strPattern, wfd));
        if (OpenHandles() == nBefore)
            GTEST_SKIP() << "this system does not count an open search among the handles";
    }
#endif
    for (int nThrowAt : {1, 2, 3}) {
        const size_t nBefore = OpenHandles();
        int nSeen = 0;
        EXPECT_THROW(ZrPlatformFileSystem().List(strPattern,
                                                 [&](const CZrFindData&) {
                                                     if (++nSeen == nThrowAt)
                                                         throw std::bad_alloc();
                                                 }),
                     std::bad_alloc);
        EXPECT_EQ(nBefore, OpenHandles()) << "thrown at entry " << nThrowAt;
    }
}

} // namespace
