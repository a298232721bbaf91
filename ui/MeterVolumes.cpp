/*
 * Turns device-change messages and paths into drive-letter masks, and searches the volumes of such
 * a mask for a folder with *.orb6 files. FindMeterFolder goes through the drives one by one and
 * has each searched on a detached thread, waiting for it only for a limited time. Errors and
 * timeouts both come out as an empty folder name.
 */
#include "MeterVolumes.h"

#include "framework/FindHandle.h"

#include <dbt.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// The folder must end with a backslash, because the pattern is appended as it is.
bool HoldsMeasurements(const CString& strFolder)
{
    WIN32_FIND_DATAA fd;
    CFindHandle find;
    if (!find.First(strFolder + "*.orb6", fd))
        return false;
    do {
        // A directory whose name matches the pattern does not count.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return true;
    } while (find.Next(fd));
    return false;
}

CString MeterFolderOn(const CString& strRoot)
{
    if (HoldsMeasurements(strRoot))
        return strRoot;
    WIN32_FIND_DATAA fd;
    CFindHandle find;
    if (!find.First(strRoot + "*", fd))
        return CString();
    do {
        const CString strName = fd.cFileName;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strName == "." || strName == "..")
            continue;
        const CString strFolder = strRoot + strName + "\\";
        if (HoldsMeasurements(strFolder))
            return strFolder;
    } while (find.Next(fd));
    return CString();
}

// On a thread of its own: a volume that hangs keeps only that thread.
CString MeterFolderWithin(const CString& strRoot, DWORD dwWaitMs)
{
    // Shared with the thread, which may outlive this call: after a timeout it still has a promise
    // to set, and its late answer is dropped.
    auto pResult = std::make_shared<std::promise<CString>>();
    std::future<CString> found = pResult->get_future();
    try {
        std::thread([pResult, strRoot] {
            // A drive without a medium answers, instead of asking the user.
            ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, nullptr);
            try {
                pResult->set_value(MeterFolderOn(strRoot));
            } catch (...) {
                pResult->set_value(CString());
            }
        }).detach();
    } catch (...) {
        return CString(); // no thread for it: passed over
    }
    if (found.wait_for(std::chrono::milliseconds(dwWaitMs)) != std::future_status::ready)
        return CString();
    return found.get();
}

} // namespace

DWORD VolumeUnits(WPARAM nEvent, LPARAM lParam, WPARAM nWanted)
{
    const DEV_BROADCAST_HDR* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The cast below is valid only for a volume's header, hence the type test first.
    if (nEvent != nWanted || !pHeader || pHeader->dbch_devicetype != DBT_DEVTYP_VOLUME)
        return 0;
    return reinterpret_cast<const DEV_BROADCAST_VOLUME*>(pHeader)->dbcv_unitmask;
}

DWORD VolumeUnitOf(const CString& strPath)
{
    if (strPath.GetLength() < 2 || strPath.GetAt(1) != ':')
        return 0;
    // Clearing bit 0x20 makes an ASCII letter upper case: 'e' (0x65) becomes 'E' (0x45), which
    // gives 1 << 4 = 16.
    const char c = static_cast<char>(strPath.GetAt(0) & ~0x20);
    return c >= 'A' && c <= 'Z' ? 1u << (c - 'A') : 0;
}

CString FindMeterFolder(DWORD dwUnits, DWORD dwWaitMs)
{
    // The wait applies per drive, so two hanging drives at 500 ms hold the caller for about a
    // second.
    for (int i = 0; i < 26; ++i) {
        if (!(dwUnits & (1u << i)))
            continue;
        CString strRoot;
        strRoot.Format("%c:\\", 'A' + i);
        const CString strFolder = MeterFolderWithin(strRoot, dwWaitMs);
        if (!strFolder.IsEmpty())
            return strFolder;
    }
    return CString();
}
