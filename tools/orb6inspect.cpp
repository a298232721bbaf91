// orb6inspect: looks at meter folders and measurement files without the
// dialog, on the same code.
#include "convert/HostFileConversion.h"
#include "convert/HostFileReader.h"
#include "meas/FolderScan.h"
#include "meas/ORB600Cells.h"

#include <rapidjson/error/en.h>

#ifdef _WIN32
#include "framework/WinApp.h"
#include "handover/ImportRun.h"
#include "handover/ORB600Client.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Why the list leaves an entry out, in words.
CString SkipReason(const CORB600ScanEntry& entry)
{
    CString s;
    switch (entry.outcome) {
    case ORB600ScanOutcome::OpenFailed:
        return "cannot be opened";
    case ORB600ScanOutcome::ReadFailed:
        return "cannot be read";
    case ORB600ScanOutcome::TooBig:
        return "too big (over 1 GiB)";
    case ORB600ScanOutcome::NoMemory:
        return "not enough memory";
    case ORB600ScanOutcome::ParseError:
        // The reader only stops on its handler's word when nesting is too deep.
        s.Format("parse error: %s (offset %lu)",
                 entry.parseError == rapidjson::kParseErrorTermination
                     ? "Nesting too deep."
                     : rapidjson::GetParseError_En(entry.parseError),
                 static_cast<unsigned long>(entry.nErrorOffset));
        return s;
    case ORB600ScanOutcome::NotMeasurement:
        return "not a measurement";
    default:
        return CString();
    }
}

// One line per entry and one tab between fields, whatever a text holds.
// Control characters are never bytes of a multi-byte character.
std::string Escaped(const CString& strText)
{
    std::string out;
    for (char c : strText.str()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof(buf), "\\x%02X", u);
        out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : buf;
    }
    return out;
}

class CPrintSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        if (entry.outcome != ORB600ScanOutcome::Accepted)
            std::printf("skipped\t%s\t%s\n", Escaped(entry.strName).c_str(),
                        Escaped(SkipReason(entry)).c_str());
    }
};

CString FolderArgument(const char* psz)
{
    CString s(psz);
#ifndef _WIN32
    // The core speaks Windows paths; the native file system maps them back.
    std::string t = s.str();
    for (char& c : t)
        if (c == '/')
            c = '\\';
    s = t.c_str();
#endif
    return s;
}

int List(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: orb6inspect list FOLDER\n");
        return 2;
    }
    CORB600JsonArray records;
    CPrintSink sink;
    CORB600FolderScan scan(ZrPlatformFileSystem());
    if (scan.Scan(FolderArgument(argv[0]), records, sink) == ZrListResult::CannotList) {
        std::fprintf(stderr, "orb6inspect: cannot list folder %s\n", argv[0]);
        return 1;
    }
    for (const std::unique_ptr<CORB600Json>& record : records) {
        std::printf("record");
        for (int i = 0; i < ORB600_COLUMN_COUNT; ++i)
            std::printf("\t%s", Escaped(RecordCellText(*record, i)).c_str());
        std::printf("\n");
    }
    return 0;
}

class CQuietSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        if (entry.strName.CompareNoCase(m_strWanted) == 0)
            m_entry = entry;
    }
    CString m_strWanted;
    CORB600ScanEntry m_entry;
};

int Convert(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orb6inspect convert MEAS.orb6 OUT\n");
        return 2;
    }
    // The measurement is read by the scan of its folder, as the dialog reads it.
    CString path = FolderArgument(argv[0]);
    int slash = path.ReverseFind('\\');
    CQuietSink sink;
    sink.m_strWanted = path.Mid(slash + 1);
    CORB600JsonArray records;
    CORB600FolderScan scan(ZrPlatformFileSystem());
    scan.Scan(slash >= 0 ? path.Left(slash + 1) : CString(".\\"), records, sink);
    const CORB600Json* record = nullptr;
    for (const std::unique_ptr<CORB600Json>& r : records)
        if (r->m_strFileName.CompareNoCase(sink.m_strWanted) == 0)
            record = r.get();
    if (!record) {
        CString why = SkipReason(sink.m_entry);
        std::fprintf(stderr, "orb6inspect: %s: %s\n", argv[0],
                     why.IsEmpty() ? "not found" : why.GetString());
        return 1;
    }

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "orb6inspect: cannot create %s\n", argv[1]);
        return 1;
    }
    CStdioSink file(out);
    uint32_t dataOffset = 0;
    CConversionError error;
    bool ok = WriteHostFile(*record, file, nullptr, dataOffset, error);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::remove(argv[1]);
        std::fprintf(stderr, "orb6inspect: %s: %s\n", argv[0],
                     DescribeConversionError(error).c_str());
        return 1;
    }
    std::printf("%s: %u rows, data at offset %u\n", argv[1],
                JsonArraySize(record->GetTimeHistory()), dataOffset);
    return 0;
}

bool ReadWholeFile(const char* pszPath, std::vector<uint8_t>& arrBytes)
{
    std::FILE* f = std::fopen(pszPath, "rb");
    if (!f)
        return false;
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        arrBytes.insert(arrBytes.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int Dump(int argc, char** argv)
{
    if (argc < 1 || argc > 2) {
        std::fprintf(stderr, "usage: orb6inspect dump HOSTFILE [ROWS]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(argv[0], bytes)) {
        std::fprintf(stderr, "orb6inspect: cannot read %s\n", argv[0]);
        return 1;
    }
    CHostFileContents file;
    std::string error;
    if (!ReadHostFile(bytes.data(), bytes.size(), file, error)) {
        std::printf("framing fault: %s\n", error.c_str());
        return 1;
    }
    const host::HostFileHeader& h = file.header;
    std::printf("version %d, complete %d, %u rows of %u values, %d channels, data at %u\n",
                h.Version, h.Complete, h.RowCount, file.nValuesPerRow, file.nChannels,
                h.DataOffset);
    std::printf("offsets: NAME %u TIME %u RTIM %u CHNM %u CHAN %u DTIM %u\n", h.NameListOffset,
                h.TimeListOffset, h.RtimListOffset, h.ChnmListOffset, h.ChanOffset, h.DtimOffset);
    for (const host::TextEntry& e : file.arrNames)
        std::printf("NAME  %-16s %s\n", e.Id, e.Text);
    for (const host::ValueEntry& e : file.arrTimes)
        std::printf("TIME  %-16s %d\n", e.Id, e.nValue);
    for (const host::ValueEntry& e : file.arrRtims)
        std::printf("RTIM  %-16s %.9g\n", e.Id, e.fValue);
    for (const host::LongTextEntry& e : file.arrChannelTexts)
        std::printf("CHNM  %-16s %s\n", e.Id, e.Text);
    std::printf("CHAN  %d\nDTIM  %g\n", file.chan.nValue, file.dtim.fValue);
    for (size_t k = 0; k < file.arrAxes.size(); ++k) {
        std::printf("axis %2zu at %5u:", k, h.AxisSlots[k].Offset);
        for (const host::DetectorEntry& d : file.arrAxes[k])
            std::printf(" %s(%d,kind %d,%s)", d.Detector, d.DetectorCode, d.Kind, d.Unit);
        std::printf("\n");
    }
    const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 3;
    for (uint32_t r = 0; r < h.RowCount && r < rows; ++r) {
        std::printf("row %u:", r);
        for (uint32_t v = 0; v < file.nValuesPerRow; ++v)
            std::printf(" %.9g", file.arrRows[static_cast<size_t>(r) * file.nValuesPerRow + v]);
        std::printf("\n");
    }
    return 0;
}

#ifdef _WIN32
// A client without a window of its own: what the tool would show in a
// message box is printed.
// One line per measurement: imported, or failed with the messages the tool
// would have shown; a message before the first measurement goes to stderr.
class CLineReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override { m_messages.push_back(strText); }
    void OnMeasurementDone(const CORB600Json& record, ORB600ImportResult result) override
    {
        bool imported = result == ORB600ImportResult::Imported;
        std::printf("%s\t%s", record.m_strFileName.GetString(), imported ? "imported" : "failed");
        for (const CString& m : m_messages)
            std::printf("\t%s", m.GetString());
        std::printf("\n");
        m_messages.clear();
        m_nFailures += imported ? 0 : 1;
        ++m_nDone;
    }

    std::vector<CString> m_messages;
    int m_nFailures = 0;
    size_t m_nDone = 0; // measurements converted, in the order given
};

double Seconds()
{
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Counts the bytes and keeps none.
class CDiscardSink : public IFileSink {
public:
    bool Append(const void*, size_t) override { return true; }
    bool WriteAt(uint64_t, const void*, size_t) override { return true; }
};

int Import(int argc, char** argv)
{
    CORB600ImportRequest request;
    bool timing = false;
    for (; argc >= 1 && argv[0][0] == '-'; --argc, ++argv) {
        if (!std::strcmp(argv[0], "-i") && argc >= 2) {
            request.nHostInstance = std::atoi(argv[1]);
            --argc;
            ++argv;
        } else if (!std::strcmp(argv[0], "-timing")) {
            timing = true;
        } else {
            argc = 0;
        }
    }
    if (argc < 1) {
        std::fprintf(stderr,
                     "usage: orb6inspect import [-i INSTANCE] [-timing] FOLDER [FILE...]\n");
        return 2;
    }
    const double start = Seconds();
    request.strFolder = FolderArgument(argv[0]);
    CORB600JsonArray records;
    CPrintSink sink;
    CORB600FolderScan scan(ZrPlatformFileSystem());
    if (scan.Scan(request.strFolder, records, sink) == ZrListResult::CannotList) {
        std::fprintf(stderr, "orb6inspect: cannot list folder %s\n", argv[0]);
        return 1;
    }

    // The named measurements in the order given, or all in listing order.
    int failures = 0;
    std::vector<const CORB600Json*> chosen;
    for (int i = 1; i < argc; ++i) {
        const CORB600Json* found = nullptr;
        for (const std::unique_ptr<CORB600Json>& r : records)
            if (r->m_strFileName.CompareNoCase(argv[i]) == 0)
                found = r.get();
        if (found) {
            chosen.push_back(found);
        } else {
            std::printf("%s\tnot a measurement of the folder\n", argv[i]);
            ++failures;
        }
    }
    if (argc == 1)
        for (const std::unique_ptr<CORB600Json>& r : records)
            chosen.push_back(r.get());

    // The host may check that the tag names a live window of its client.
    request.hClientWnd = ::CreateWindowA("STATIC", "orb6inspect", WS_POPUP, 0, 0, 0, 0, nullptr,
                                         nullptr, ::GetModuleHandleA(nullptr), nullptr);
    const double scanned = Seconds();
    CLineReporter reporter;
    ZrExchangeStatus status = ImportMeasurements(request, chosen, reporter);
    if (request.hClientWnd)
        ::DestroyWindow(request.hClientWnd);
    if (status != ZrExchangeStatus::Ok) {
        std::fprintf(stderr, "orb6inspect: %s\n",
                     reporter.m_messages.empty()
                         ? "several hosts offer a slot and none was chosen (use -i)"
                         : reporter.m_messages.front().GetString());
        return 1;
    }
    failures += reporter.m_nFailures;
    for (size_t i = reporter.m_nDone; i < chosen.size(); ++i) {
        std::printf("%s\tnot imported: the run ended\n", chosen[i]->m_strFileName.GetString());
        ++failures;
    }

    if (timing) {
        // The conversion alone, once more without disk or host, to tell what
        // the hand-over itself costs.
        const double imported = Seconds();
        for (const CORB600Json* record : chosen) {
            CDiscardSink discard;
            uint32_t dataOffset = 0;
            CConversionError error;
            WriteHostFile(*record, discard, nullptr, dataOffset, error);
        }
        const double convert = Seconds() - imported;
        const double total = imported - start;
        std::fprintf(stderr,
                     "timing: %zu measurements in %.3f s: scan (read and parse) %.3f s, "
                     "conversion %.3f s, the rest (files, mapping, raw signal, host) %.3f s = "
                     "%.0f%%\n",
                     chosen.size(), total, scanned - start, convert,
                     total - (scanned - start) - convert,
                     100.0 * (total - (scanned - start) - convert) / total);
    }
    return failures ? 1 : 0;
}
#endif

struct CCommand {
    const char* pszName;
    int (*pfnRun)(int argc, char** argv); // arguments after the command name
    const char* pszUsage;
};

const CCommand s_commands[] = {
    {"list", List,
     "list FOLDER                  the measurements of a folder, as the dialog lists them"},
    {"convert", Convert,
     "convert MEAS.orb6 OUT        write the host measurement file of one measurement"},
    {"dump", Dump,
     "dump HOSTFILE [ROWS]         show a host measurement file and check its framing"},
#ifdef _WIN32
    {"import", Import,
     "import [-i N] [-timing] FOLDER [FILE...]  hand measurements to the running host"},
#endif
};

int Usage()
{
    std::fprintf(stderr, "usage: orb6inspect COMMAND ARGS\n");
    for (const CCommand& c : s_commands)
        std::fprintf(stderr, "  %s\n", c.pszUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    for (const CCommand& c : s_commands)
        if (std::strcmp(argv[1], c.pszName) == 0)
            return c.pfnRun(argc - 2, argv + 2);
    return Usage();
}
