/*
 * Converts one measurement record into a host file. Planning builds the row layout and checks the
 * size before anything is written; writing then fills the lists, puts out the head and converts
 * the rows one at a time through a single reused buffer.
 */
#include "HostFileConversion.h"

#include "AxisDescriptor.h"
#include "HeaderRecords.h"
#include "HostFileBlocks.h"
#include "meas/ORB600Json.h"

#include <cstring>
#include <memory>

bool PlanHostFile(const CORB600Json& record, CRowLayout& layout, uint64_t& nBytes,
                  CConversionError& error)
{
    if (!layout.Build(record, error))
        return false;
    // Starting with a 64-bit 4, the bytes of a float, keeps the product from overflowing:
    // 2,000,000 rows of 600 values take 4,800,000,000 bytes.
    const uint64_t rowBytes = uint64_t{4} * layout.ValuesPerRow() * record.GetRowCount();
    nBytes = kMaxHostFileHeadBytes + rowBytes;
    // The limit applies to the rows alone, while the size reported includes the largest possible
    // head.
    if (rowBytes > kMaxHostFileGrowth * record.m_nFileSize) {
        error.kind = CConversionError::Kind::TooLarge;
        error.nBytes = nBytes;
        return false;
    }
    return true;
}

bool WriteHostFile(const CORB600Json& record, IFileSink& sink, IConvertProgress* pProgress,
                   uint32_t& nDataOffset, CConversionError& error)
{
    CRowLayout layout;
    uint64_t bytes = 0;
    return PlanHostFile(record, layout, bytes, error) &&
           WriteHostFile(record, layout, sink, pProgress, nDataOffset, error);
}

bool WriteHostFile(const CORB600Json& record, const CRowLayout& layout, IFileSink& sink,
                   IConvertProgress* pProgress, uint32_t& nDataOffset, CConversionError& error)
{
    auto lists = std::make_unique<HostFileLists>();
    std::memset(lists.get(), 0, sizeof(*lists));
    FillNameList(lists->name, record);
    FillTimeList(lists->time, record);
    FillRtimList(lists->rtim, record);
    FillChannelList(lists->chnm, record);

    CHostFileWriter writer(sink);
    const int channels = ChannelCount(record.HasFullOctave(), record.HasThirdOctave());
    bool ok = WriteHeaderBlocks(writer, *lists, channels);
    // Can only be read after the head is written, as the offset is noted there.
    nDataOffset = writer.Header().DataOffset;

    const CORB600Rows rows = record.GetRows();
    std::vector<float> values(layout.ValuesPerRow());
    for (uint32_t r = 0, n = rows.GetCount(); ok && r < n; ++r) {
        if (pProgress)
            pProgress->Step();
        layout.ConvertRow(rows.GetRow(r), values.data());
        ok = writer.AppendRow(values.data(), values.size());
    }
    // Skipped after a failed write, so a broken file is not finished.
    ok = ok && writer.Finish();
    if (!ok)
        error.kind = CConversionError::Kind::WriteFailed;
    return ok;
}
