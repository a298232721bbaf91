// Parse, accept and fill a measurement record from arbitrary bytes, show its
// list cells, then convert it into a host measurement file in memory and read
// that back: whatever a meter file says, nothing may crash, read beyond a row
// or write a file the reader finds malformed.
#include "convert/HostFileConversion.h"
#include "convert/HostFileReader.h"
#include "convert/TimeHistoryRows.h"
#include "meas/ORB600Cells.h"
#include "meas/ORB600Json.h"
#include "tests/support/MemorySink.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CORB600Json record;
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    record.SetText(std::move(text), size);
    if (!record.Parse() || !record.IsMeasurement())
        return 0;
    record.Fill("fuzz.orb6", static_cast<uint32_t>(size));
    for (int i = 0; i < kORB600ColumnCount; ++i)
        RecordCellText(record, static_cast<ORB600Column>(i));

    CMemorySink sink;
    uint32_t dataOffset = 0;
    CConversionError error;
    if (!WriteHostFile(record, sink, nullptr, dataOffset, error))
        return 0; // refused before writing anything
    CRowLayout layout;
    layout.Build(record, error);
    CHostFileContents file;
    std::string framing;
    if (!ReadHostFile(sink.m_arrBytes.data(), sink.m_arrBytes.size(), file, framing,
                      static_cast<uint32_t>(layout.ValuesPerRow())))
        std::abort(); // the writer produced a malformed file
    return 0;
}
