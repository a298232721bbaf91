// orb6inspect dump: a host measurement file, readable, with its framing checked.
#include "Commands.h"
#include "convert/HostFileReader.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Appends to arrBytes without clearing it, so the caller passes an empty vector; after a read
// error the bytes read so far stay in it.
bool ReadWholeFile(const char* pszPath, std::vector<uint8_t>& arrBytes)
{
    // Binary mode: text mode on Windows would turn CR LF into LF and shift every offset after it.
    std::FILE* f = std::fopen(pszPath, "rb");
    if (!f)
        return false;
    uint8_t buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        arrBytes.insert(arrBytes.end(), buffer, buffer + n);
    // A count of 0 ends the loop both at the end of the file and on an error; only the stream
    // tells which, so it is asked before it is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Everything before the rows: the header, the lists and the axes.
void PrintBlocks(const CHostFileContents& file)
{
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
    // The k-th axis list goes with the k-th slot of the header, which holds its offset in the
    // file.
    for (size_t k = 0; k < file.arrAxes.size(); ++k) {
        std::printf("axis %2zu at %5u:", k, h.AxisSlots[k].Offset);
        for (const host::DetectorEntry& d : file.arrAxes[k])
            std::printf(" %s(%d,kind %d,%s)", d.Detector, d.DetectorCode, d.Kind, d.Unit);
        std::printf("\n");
    }
}

// Decimal digits only: atoi would take "12abc" for 12 and "-1" for all rows.
bool ParseRowCount(const char* pszText, uint32_t& nRows)
{
    uint64_t n = 0;
    for (const char* p = pszText; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(*p - '0');
        if (n > UINT32_MAX)
            return false;
    }
    nRows = static_cast<uint32_t>(n);
    return *pszText != '\0';
}

void PrintRows(const CHostFileContents& file, uint32_t nRows)
{
    for (uint32_t r = 0; r < file.header.RowCount && r < nRows; ++r) {
        std::printf("row %u:", r);
        // The rows lie one after another in one array: with 5 values per row, value 3 of row 2 is
        // element 2 * 5 + 3 = 13. The cast makes the product a size_t.
        for (uint32_t v = 0; v < file.nValuesPerRow; ++v)
            std::printf(" %.9g", file.arrRows[static_cast<size_t>(r) * file.nValuesPerRow + v]);
        std::printf("\n");
    }
}

} // namespace

int RunDumpCommand(int argc, char** argv)
{
    if (argc < 1 || argc > 2) {
        std::fprintf(stderr, "usage: orb6inspect dump HOSTFILE [ROWS]\n");
        return 2;
    }
    uint32_t rows = 3;
    if (argc > 1 && !ParseRowCount(argv[1], rows)) {
        std::fprintf(stderr,
                     "orb6inspect: ROWS is a number of rows from 0 to %u, not \"%s\"\n"
                     "usage: orb6inspect dump HOSTFILE [ROWS]\n",
                     UINT32_MAX, argv[1]);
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
    PrintBlocks(file);
    PrintRows(file, rows);
    return 0;
}
