#include "HandOverCheck.h"

#include "convert/HostFileReader.h"
#include "convert/SignalFile.h"
#include "handover/HandOverNames.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kBaseName = ORB600_CLIENT_NAME;

class CFileHandle {
public:
    explicit CFileHandle(HANDLE h = INVALID_HANDLE_VALUE) : m_hObject(h) {}
    ~CFileHandle() { Close(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    void Reset(HANDLE h)
    {
        Close();
        m_hObject = h;
    }
    bool IsOpen() const { return m_hObject && m_hObject != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_hObject; }

private:
    void Close()
    {
        if (IsOpen())
            ::CloseHandle(m_hObject);
        m_hObject = INVALID_HANDLE_VALUE;
    }
    HANDLE m_hObject;
};

class CMappedView {
public:
    explicit CMappedView(const void* p) : m_pView(p) {}
    ~CMappedView()
    {
        if (m_pView)
            ::UnmapViewOfFile(m_pView);
    }
    CMappedView(const CMappedView&) = delete;
    CMappedView& operator=(const CMappedView&) = delete;
    const uint8_t* Get() const { return static_cast<const uint8_t*>(m_pView); }

private:
    const void* m_pView;
};

std::string TempFolder()
{
    char buf[MAX_PATH + 1];
    DWORD n = ::GetTempPathA(sizeof(buf), buf);
    std::string s(buf, n > 0 && n < sizeof(buf) ? n : 0);
    if (!s.empty() && s.back() != '\\')
        s += '\\';
    return s;
}

HANDLE OpenForReading(const std::string& path, DWORD share)
{
    return ::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads up to size bytes; fewer only at the end of the file.
bool ReadUpTo(HANDLE h, void* data, size_t size, size_t& got)
{
    got = 0;
    while (got < size) {
        DWORD want = static_cast<DWORD>(size - got < (1u << 24) ? size - got : (1u << 24));
        DWORD n = 0;
        if (!::ReadFile(h, static_cast<uint8_t*>(data) + got, want, &n, nullptr))
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

bool ReadWhole(HANDLE h, std::vector<uint8_t>& data)
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(h, &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF)
        return false;
    data.resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    return ReadUpTo(h, data.data(), data.size(), got) && got == data.size();
}

std::string SafeFileName(const std::string& name)
{
    std::string s = name.empty() ? "unnamed" : name;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c))
            c = '_';
    return s;
}

// A copy being written; does nothing when it has no path.
class CCopy {
public:
    explicit CCopy(const std::string& path)
    {
        if (!path.empty())
            m_file.Reset(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    void Write(const void* data, size_t size)
    {
        DWORD n = 0;
        if (m_file.IsOpen() && size > 0)
            ::WriteFile(m_file.Get(), data, static_cast<DWORD>(size), &n, nullptr);
    }

private:
    CFileHandle m_file;
};

std::string Number(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%03d", n);
    return buf;
}

// The host measurement file as the tool announced it; empty when good.
std::string CheckHostFile(const std::vector<uint8_t>& locator, const std::string& hostPath,
                          const std::vector<uint8_t>& file, CHostFileContents& contents)
{
    std::string locatorPath(locator.begin() + 4, locator.end());
    if (locatorPath != hostPath)
        return "locator names " + locatorPath + ", expected " + hostPath;

    CFileHandle mapping(::OpenFileMappingA(
        FILE_MAP_READ, FALSE, (std::string(kBaseName) + ORB600_MAPPING_SUFFIX).c_str()));
    if (!mapping.IsOpen())
        return "no mapping " + std::string(kBaseName) + ORB600_MAPPING_SUFFIX;
    CMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!view.Get())
        return "the mapping has no view";
    MEMORY_BASIC_INFORMATION info = {};
    if (!::VirtualQuery(view.Get(), &info, sizeof(info)) || info.RegionSize < file.size())
        return "the view holds " + std::to_string(info.RegionSize) + " bytes, the file " +
               std::to_string(file.size());
    auto diff = std::mismatch(file.begin(), file.end(), view.Get());
    if (diff.first != file.end())
        return "mapping differs from the file at byte " + std::to_string(diff.first - file.begin());

    std::string error;
    if (!ReadHostFile(file.data(), file.size(), contents, error))
        return error;
    uint32_t locatorOffset;
    std::memcpy(&locatorOffset, locator.data(), sizeof(locatorOffset));
    if (locatorOffset != contents.header.DataOffset)
        return "locator DataOffset " + std::to_string(locatorOffset) + ", header " +
               std::to_string(contents.header.DataOffset);
    return std::string();
}

std::string CheckSignalHeader(const SignalFileHeader& h, uint64_t size)
{
    struct Field {
        const char* name;
        uint64_t value;
        uint64_t expected;
    } fields[] = {
        {"Zero", static_cast<uint32_t>(h.Zero), 0},
        {"Two", static_cast<uint32_t>(h.Two), 2},
        {"FormatTag", h.FormatTag, 3},
        {"Channels", h.Channels, 1},
        {"SamplesPerSec", h.SamplesPerSec, 7162},
        {"AvgBytesPerSec", h.AvgBytesPerSec, 28648},
        {"BlockAlign", h.BlockAlign, 4},
        {"BitsPerSample", h.BitsPerSample, 32},
        {"ExtraSize", h.ExtraSize, 0},
    };
    for (const Field& f : fields)
        if (f.value != f.expected)
            return std::string(f.name) + " " + std::to_string(f.value) + ", expected " +
                   std::to_string(f.expected);
    uint64_t payload = size - sizeof(SignalFileHeader);
    if (payload % 4 != 0 || payload / 4 != h.SampleCount)
        return std::to_string(size) + " bytes for " + std::to_string(h.SampleCount) + " samples";
    return std::string();
}

} // namespace

void CHandOverCheck::SetSaveFolder(const std::string& strFolder)
{
    m_strSaveFolder = strFolder;
    if (!strFolder.empty())
        ::CreateDirectoryA(strFolder.c_str(), nullptr);
}

std::string CHandOverCheck::SavePath(const std::string& name) const
{
    if (m_strSaveFolder.empty())
        return std::string();
    char last = m_strSaveFolder.back();
    return m_strSaveFolder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

std::string CHandOverCheck::OnFileFirst(int nSlot)
{
    CSlotState& state = m_mapSlots[nSlot];
    state = CSlotState();
    state.nNumber = ++m_nLastNumber;

    const std::string temp = TempFolder();
    const std::string hostPath = temp + kBaseName + ORB600_HOST_FILE_SUFFIX;
    std::vector<uint8_t> locator;
    {
        CFileHandle f(OpenForReading(temp + kBaseName + ORB600_LOCATOR_SUFFIX, FILE_SHARE_READ));
        if (!f.IsOpen())
            return "file bad: no locator";
        if (!ReadWhole(f.Get(), locator))
            return "file bad: locator unreadable";
    }
    if (locator.size() < 4)
        return "file bad: locator of " + std::to_string(locator.size()) + " bytes";

    std::vector<uint8_t> file;
    {
        // The tool keeps the file open for writing and deletes it afterwards.
        CFileHandle f(
            OpenForReading(hostPath, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        if (!f.IsOpen())
            return "file bad: cannot open " + hostPath;
        if (!ReadWhole(f.Get(), file))
            return "file bad: cannot read " + hostPath;
    }

    CHostFileContents contents;
    std::string error = CheckHostFile(locator, hostPath, file, contents);
    const char* name = error.empty() ? contents.Text("NAME") : nullptr;
    CCopy(SavePath(Number(state.nNumber) + "-" + SafeFileName(name ? name : "") + ".hst"))
        .Write(file.data(), file.size());
    if (!error.empty())
        return "file bad: " + error;

    state.bValid = true;
    state.strKeptName = name ? name : "";
    return "file ok rows=" + std::to_string(contents.header.RowCount) +
           " channels=" + std::to_string(contents.nChannels) + " name=" + state.strKeptName;
}

std::string CHandOverCheck::OnRawAxis(int nSlot)
{
    CSlotState& state = m_mapSlots[nSlot];
    if (state.nNumber == 0)
        state.nNumber = ++m_nLastNumber;
    const int axis = state.nAxis++;
    const std::string axisName = axis < 3 ? std::string(1, "XYZ"[axis]) : std::to_string(axis + 1);

    CFileHandle f(OpenForReading(TempFolder() + kBaseName + ORB600_SIGNAL_SUFFIX, FILE_SHARE_READ));
    if (!f.IsOpen()) {
        DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return "signal bad: missing";
        return "signal bad: cannot open (error " + std::to_string(e) + ")";
    }

    // Streamed: a signal file may be far larger than memory.
    CCopy copy(SavePath(Number(state.nNumber) + "-" + axisName + ".sig"));
    SignalFileHeader header;
    size_t got = 0;
    if (!ReadUpTo(f.Get(), &header, sizeof(header), got))
        return "signal bad: unreadable";
    copy.Write(&header, got);
    if (got < sizeof(header))
        return "signal bad: " + std::to_string(got) + " bytes, shorter than the header";

    uint64_t size = sizeof(header);
    float maximum = 0.0f;
    std::vector<float> chunk(1 << 18);
    for (;;) {
        if (!ReadUpTo(f.Get(), chunk.data(), chunk.size() * sizeof(float), got))
            return "signal bad: unreadable";
        if (got == 0)
            break;
        copy.Write(chunk.data(), got);
        size += got;
        for (size_t i = 0; i < got / sizeof(float); ++i)
            if (chunk[i] > maximum)
                maximum = chunk[i];
    }

    std::string error = CheckSignalHeader(header, size);
    if (!error.empty())
        return "signal bad: " + error;
    char buf[128];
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
    std::string line = state.bValid ? "kept " + state.strKeptName : "kept nothing";
    state = CSlotState();
    return line;
}

void CHandOverCheck::OnAbort(int nSlot)
{
    m_mapSlots[nSlot] = CSlotState();
}
