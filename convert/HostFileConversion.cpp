#include "HostFileConversion.h"

#include "AxisDescriptor.h"
#include "HeaderRecords.h"
#include "HostFileBlocks.h"
#include "TimeHistoryRows.h"
#include "meas/ORB600Json.h"

#include <cstring>
#include <memory>

bool WriteHostFile(const CORB600Json& record, IFileSink& sink, IConvertProgress* progress,
                   uint32_t& dataOffset, ConversionError& error)
{
    CRowLayout layout;
    if (!layout.Build(record, error))
        return false;

    auto lists = std::make_unique<HostFileLists>();
    std::memset(lists.get(), 0, sizeof(*lists));
    FillNameList(lists->name, record);
    FillTimeList(lists->time, record);
    FillRtimList(lists->rtim, record);
    FillChannelList(lists->chnm, record);

    HostFileWriter writer(sink);
    const int channels = ChannelCount(record.HasFullOctave(), record.HasThirdOctave());
    bool ok = WriteHeaderBlocks(writer, *lists, channels);
    dataOffset = writer.Header().DataOffset;

    const rapidjson::Value& rows = record.GetTimeHistory();
    std::vector<float> values(layout.ValuesPerRow());
    for (uint32_t r = 0, n = JsonArraySize(rows); ok && r < n; ++r) {
        if (progress)
            progress->Step();
        layout.ConvertRow(JsonElement(rows, r), values.data());
        ok = writer.AppendRow(values.data(), values.size());
    }
    ok = ok && writer.Finish();
    if (!ok)
        error.kind = ConversionError::Kind::WriteFailed;
    return ok;
}
