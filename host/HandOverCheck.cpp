/*
 * Checks the files a tool hands over for a measurement and reports each finding as one line of
 * text. For a slot the expected order is OnFileFirst, OnRawAxis once per signal file, then
 * OnFileLast; OnAbort drops the slot's state instead. OnFileFirst compares locator, host file and
 * named mapping with each other, while OnRawAxis streams a signal file and compares its header
 * with what the samples give. The state kept per slot links these calls: its number and axis count
 * name the saved copies, and its valid flag decides what OnFileLast answers.
 */
#include "HandOverCheck.h"

#include "convert/HostFileReader.h"
#include "convert/SignalFile.h"
#include "framework/File.h"
#include "framework/FileMapping.h"
#include "handover/HandOverNames.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kBaseName = kORB600ClientName;

// A read-only view of the tool's named mapping, closed with the object.
class CMappedView {
public:
    // A failed open or a failed view is not reported here: the caller asks IsOpen and then Get,
    // and can so tell a missing mapping from a missing view.
    explicit CMappedView(const std::string& strName)
    {
        if (m_mapping.Open(FILE_MAP_READ, strName.c_str()))
            m_mapping.MapView(FILE_MAP_READ);
    }

    bool IsOpen() const { return m_mapping.IsOpen(); }
    const uint8_t* Get() const { return static_cast<const uint8_t*>(m_mapping.View()); }

private:
    CFileMapping m_mapping;
};

std::string TempFolder()
{
    return AfxGetTempFolder().str();
}

bool ReadWhole(CFile& file, std::vector<uint8_t>& arrData)
{
    uint64_t size = 0;
    // Anything above 2147483647 bytes is refused before memory is reserved for it.
    if (!file.GetSize(size) || size > 0x7FFFFFFF)
        return false;
    arrData.resize(static_cast<size_t>(size));
    return file.Read(arrData.data(), arrData.size());
}

// Turns a measurement's name into one that Windows accepts in a path: "a/b:c" becomes "a_b_c". The
// cast to unsigned keeps bytes from 128 up, which would be negative in a signed char and be
// replaced as control characters.
std::string SafeFileName(const std::string& strName)
{
    std::string s = strName.empty() ? "unnamed" : strName;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c))
            c = '_';
    return s;
}

// A copy being written; does nothing when it has no path.
class CCopy {
public:
    // A copy that cannot be created or written does not change the result of the check.
    explicit CCopy(const std::string& strPath)
    {
        if (!strPath.empty())
            m_file.Create(strPath.c_str(), 0);
    }
    void Write(const void* pData, size_t nSize)
    {
        if (m_file.IsOpen())
            m_file.Write(pData, nSize);
    }

private:
    CFile m_file;
};

// Pads to three digits, so 7 gives "007"; 1000 stays "1000".
std::string Number(int nValue)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%03d", nValue);
    return buf;
}

// The host measurement file as the tool announced it; empty when good.
std::string CheckHostFile(const std::vector<uint8_t>& arrLocator, const std::string& strHostPath,
                          const std::vector<uint8_t>& arrFile, CHostFileContents& contents)
{
    // The locator is a 4-byte data offset followed by the path up to the end of the file.
    // OnFileFirst has made sure of the 4 bytes. The comparison is exact: a different case or a
    // trailing zero byte counts as another path.
    std::string locatorPath(arrLocator.begin() + 4, arrLocator.end());
    if (locatorPath != strHostPath)
        return "locator names " + locatorPath + ", expected " + strHostPath;

    CMappedView view(std::string(kBaseName) + kORB600MappingSuffix);
    if (!view.IsOpen())
        return "no mapping " + std::string(kBaseName) + kORB600MappingSuffix;
    if (!view.Get())
        return "the mapping has no view";
    MEMORY_BASIC_INFORMATION info = {};
    // The region size is a multiple of the page size, so with 4096-byte pages a 5000-byte file
    // passes with 8192. This is therefore only a lower bound, but it must come before the
    // comparison below, which would otherwise read past the end of the view.
    if (!::VirtualQuery(view.Get(), &info, sizeof(info)) || info.RegionSize < arrFile.size())
        return "the view holds " + std::to_string(info.RegionSize) + " bytes, the file " +
               std::to_string(arrFile.size());
    auto diff = std::mismatch(arrFile.begin(), arrFile.end(), view.Get());
    if (diff.first != arrFile.end())
        return "mapping differs from the file at byte " +
               std::to_string(diff.first - arrFile.begin());

    std::string error;
    // The contents are read from the file's own bytes, by now known to equal the mapping's, so one
    // parse covers both.
    if (!ReadHostFile(arrFile.data(), arrFile.size(), contents, error))
        return error;
    uint32_t locatorOffset;
    std::memcpy(&locatorOffset, arrLocator.data(), sizeof(locatorOffset));
    if (locatorOffset != contents.header.DataOffset)
        return "locator DataOffset " + std::to_string(locatorOffset) + ", header " +
               std::to_string(contents.header.DataOffset);
    return std::string();
}

// Expects nSize to be at least the header's size, or the subtraction below would wrap around;
// OnRawAxis turns shorter files away first. The first field that differs is the one reported.
std::string CheckSignalHeader(const SignalFileHeader& header, uint64_t nSize)
{
    struct CField {
        const char* pszName;
        uint64_t nValue;
        uint64_t nExpected;
    } fields[] = {
        {"Zero", static_cast<uint32_t>(header.Zero), 0},
        {"Two", static_cast<uint32_t>(header.Two), 2},
        {"FormatTag", header.FormatTag, 3},
        {"Channels", header.Channels, 1},
        {"SamplesPerSec", header.SamplesPerSec, 7162},
        {"AvgBytesPerSec", header.AvgBytesPerSec, 28648},
        {"BlockAlign", header.BlockAlign, 4},
        {"BitsPerSample", header.BitsPerSample, 32},
        {"ExtraSize", header.ExtraSize, 0},
    };
    for (const CField& f : fields)
        if (f.nValue != f.nExpected)
            return std::string(f.pszName) + " " + std::to_string(f.nValue) + ", expected " +
                   std::to_string(f.nExpected);
    uint64_t payload = nSize - sizeof(SignalFileHeader);
    // A payload of 40 bytes needs a SampleCount of 10; 42 bytes fail for any count, as they do not
    // divide into 4-byte samples.
    if (payload % 4 != 0 || payload / 4 != header.SampleCount)
        return std::to_string(nSize) + " bytes for " + std::to_string(header.SampleCount) +
               " samples";
    return std::string();
}

} // namespace

void CHandOverCheck::SetSaveFolder(const std::string& strFolder)
{
    m_strSaveFolder = strFolder;
    // Only the last component of the path is created, and a folder that already exists is simply
    // used.
    if (!strFolder.empty())
        ::CreateDirectoryA(strFolder.c_str(), nullptr);
}

// An empty result means that nothing is saved; CCopy takes it as its sign to do nothing.
std::string CHandOverCheck::SavePath(const std::string& strName) const
{
    if (m_strSaveFolder.empty())
        return std::string();
    char last = m_strSaveFolder.back();
    return m_strSaveFolder + (last == '\\' || last == '/' ? "" : "\\") + strName;
}

std::string CHandOverCheck::OnFileFirst(int nSlot)
{
    CSlotState& state = m_mapSlots[nSlot];
    // The old state goes and a number is taken before any check, so a hand-over that fails cannot
    // leave the previous one's name as kept, and its signal files still share its number.
    state = CSlotState();
    state.nNumber = ++m_nLastNumber;

    const std::string temp = TempFolder();
    // The folder and the name are joined directly, which relies on the temporary folder ending in
    // a separator.
    const std::string hostPath = temp + kBaseName + kORB600HostFileSuffix;
    std::vector<uint8_t> locator;
    {
        CFile f;
        if (!f.OpenRead((temp + kBaseName + kORB600LocatorSuffix).c_str(), FILE_SHARE_READ))
            return "file bad: no locator";
        if (!ReadWhole(f, locator))
            return "file bad: locator unreadable";
    }
    if (locator.size() < 4)
        return "file bad: locator of " + std::to_string(locator.size()) + " bytes";

    std::vector<uint8_t> file;
    {
        // The tool keeps the file open for writing and deletes it afterwards.
        CFile f;
        if (!f.OpenRead(hostPath.c_str(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
            return "file bad: cannot open " + hostPath;
        if (!ReadWhole(f, file))
            return "file bad: cannot read " + hostPath;
    }

    CHostFileContents contents;
    std::string error = CheckHostFile(locator, hostPath, file, contents);
    const char* name = error.empty() ? contents.Text("NAME") : nullptr;
    // The copy is made even when the check failed, then under a name such as "001-unnamed.hst", so
    // that a bad file can be looked at later. A valid file with a missing or empty NAME is called
    // the same.
    CCopy(SavePath(Number(state.nNumber) + "-" + SafeFileName(name ? name : "") + ".hst"))
        .Write(file.data(), file.size());
    if (!error.empty())
        return "file bad: " + error;

    // Set only after every check has passed; OnFileLast answers "kept nothing" without it.
    state.bValid = true;
    state.strKeptName = name ? name : "";
    return "file ok rows=" + std::to_string(contents.header.RowCount) +
           " channels=" + std::to_string(contents.nChannels) + " name=" + state.strKeptName;
}

std::string CHandOverCheck::OnRawAxis(int nSlot)
{
    CSlotState& state = m_mapSlots[nSlot];
    // Number 0 means no OnFileFirst since the slot was last reset. A fresh number keeps these
    // copies from overwriting those of another measurement.
    if (state.nNumber == 0)
        state.nNumber = ++m_nLastNumber;
    const int axis = state.nAxis++;
    // The first three files are X, Y and Z; a fourth, with axis 3, is called "4".
    const std::string axisName = axis < 3 ? std::string(1, "XYZ"[axis]) : std::to_string(axis + 1);

    CFile f;
    if (!f.OpenRead((TempFolder() + kBaseName + kORB600SignalSuffix).c_str(), FILE_SHARE_READ)) {
        DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return "signal bad: missing";
        return "signal bad: cannot open (error " + std::to_string(e) + ")";
    }

    // Streamed: a signal file may be far larger than memory.
    CCopy copy(SavePath(Number(state.nNumber) + "-" + axisName + ".sig"));
    SignalFileHeader header;
    size_t got = 0;
    if (!f.ReadUpTo(&header, sizeof(header), got))
        return "signal bad: unreadable";
    // Copied before the length is judged, so a file too short for its header is kept as well.
    copy.Write(&header, got);
    if (got < sizeof(header))
        return "signal bad: " + std::to_string(got) + " bytes, shorter than the header";

    uint64_t size = sizeof(header);
    // Starting at zero means that samples of -2 and -1, or no samples, give a maximum of 0. A NaN
    // sample is passed over, since comparing with it is false.
    float maximum = 0.0f;
    // 262144 floats, or 1 MiB, per read.
    std::vector<float> chunk(1 << 18);
    for (;;) {
        if (!f.ReadUpTo(chunk.data(), chunk.size() * sizeof(float), got))
            return "signal bad: unreadable";
        if (got == 0)
            break;
        copy.Write(chunk.data(), got);
        size += got;
        // The division leaves out up to 3 odd bytes at the end, but they are counted in size and
        // so make CheckSignalHeader fail.
        for (size_t i = 0; i < got / sizeof(float); ++i)
            if (chunk[i] > maximum)
                maximum = chunk[i];
    }

    std::string error = CheckSignalHeader(header, size);
    if (!error.empty())
        return "signal bad: " + error;
    char buf[128];
    // The match must be exact, and a NaN in the header equals nothing and is reported. Nine
    // significant digits are enough to print two different floats differently.
    if (!(header.Maximum == maximum)) {
        std::snprintf(buf, sizeof(buf), "signal bad: maximum %.9g, the samples give %.9g",
                      static_cast<double>(header.Maximum), static_cast<double>(maximum));
        return buf;
    }
    std::snprintf(buf, sizeof(buf), "signal ok samples=%s max=%.9g start=%s",
                  std::to_string(header.SampleCount).c_str(), static_cast<double>(header.Maximum),
                  std::to_string(header.StartTime).c_str());
    return buf;
}

std::string CHandOverCheck::OnFileLast(int nSlot)
{
    CSlotState& state = m_mapSlots[nSlot];
    // The line is built before the reset below clears the name.
    std::string line = state.bValid ? "kept " + state.strKeptName : "kept nothing";
    state = CSlotState();
    return line;
}

void CHandOverCheck::OnAbort(int nSlot)
{
    // The counter of measurements is not set back, so an aborted number is not given out again.
    m_mapSlots[nSlot] = CSlotState();
}
