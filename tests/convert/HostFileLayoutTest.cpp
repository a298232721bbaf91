/*
 * Pins down the byte layout of the host file by writing files into memory and reading them back.
 * MakeLists supplies minimal lists, WriteFile takes a writer through header blocks, rows and
 * Finish, in that order, and ReadHostFile checks the bytes and splits them up. The header goes out
 * twice, first as a placeholder and again from Finish with the row count, the offsets and the
 * completeness mark, so special sinks record or fail at chosen points of that sequence. Further
 * tests cover the stdio sink at large offsets, axis descriptors, band sums and the locator.
 */
#include "convert/AxisDescriptor.h"
#include "convert/FileSink.h"
#include "convert/HostFileBlocks.h"
#include "convert/HostFileReader.h"
#include "tests/support/MemorySink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Copies at most 31 characters and leaves the last byte alone, so the terminator of a long
// identifier depends on the field having been zeroed beforehand, as MakeLists does.
void SetId(char (&id)[32], const char* text)
{
    std::strncpy(id, text, sizeof(id) - 1);
}

// Lists with their counts and a CHNM entry naming every channel-axis; the
// rest of their content does not matter to the layout.
std::unique_ptr<HostFileLists> MakeLists(int channels)
{
    auto lists = std::make_unique<HostFileLists>();
    // The reader rejects text fields with stray bytes behind the text, so everything not set below
    // has to be zero.
    std::memset(lists.get(), 0, sizeof(*lists));
    const uint32_t counts[] = {host::kNameEntries, host::kTimeEntries, host::kRtimEntries,
                               host::kChnmEntries};
    std::memcpy(lists->name, &counts[0], 4);
    std::memcpy(lists->time, &counts[1], 4);
    std::memcpy(lists->rtim, &counts[2], 4);
    std::memcpy(lists->chnm, &counts[3], 4);
    // The entries start right behind the 4-byte count.
    auto* chnm = reinterpret_cast<host::LongTextEntry*>(lists->chnm + 4);
    SetId(chnm[0].Id, "CHNM");
    std::string names = "X,Y,Z,SUM";
    // Channel 0 already has its four names, so three channels add eight times ",S" and reach
    // twelve names.
    for (int k = 4; k < 4 * channels; ++k)
        names += ",S";
    std::strcpy(chnm[0].Text, names.c_str());
    return lists;
}

// Remembers the first copy of the header as it was appended.
class CRecordingSink : public CMemorySink {
public:
    bool Append(const void* data, size_t size) override
    {
        // Just the very first append can match, since the sink is still empty then. The copy is
        // needed because Finish overwrites these bytes in place, after which the sink no longer
        // shows the first header.
        if (m_arrBytes.empty() && size == sizeof(firstHeader))
            std::memcpy(&firstHeader, data, size);
        return CMemorySink::Append(data, size);
    }
    host::HostFileHeader firstHeader = {};
};

// Accepts a given number of bytes, then fails every write.
class FullDiskSink : public CMemorySink {
public:
    explicit FullDiskSink(size_t room) : m_room(room) {}
    bool Append(const void* data, size_t size) override
    {
        // A write that does not fit is refused whole, so the sink never holds part of it and these
        // appends cannot take it past m_room.
        if (m_arrBytes.size() + size > m_room)
            return false;
        return CMemorySink::Append(data, size);
    }

private:
    size_t m_room;
};

// Appends land, positioned writes fail: the header the writer puts back at
// the end, with its counts and its completeness, never does.
class NoRewriteSink : public CMemorySink {
public:
    bool WriteAt(uint64_t, const void*, size_t) override { return false; }
};

// Returns the bytes of a finished file. Value i of row r is r * 1000 + i + 0.5, so a misplaced
// value can be recognised by its number. The largest one used, 4999082.5, is below 2^23, where a
// float still holds halves exactly, so the tests can compare for equality.
std::vector<uint8_t> WriteFile(int channels, int rows, int valuesPerRow)
{
    CMemorySink sink;
    CHostFileWriter writer(sink);
    auto lists = MakeLists(channels);
    EXPECT_TRUE(WriteHeaderBlocks(writer, *lists, channels));
    std::vector<float> row(static_cast<size_t>(valuesPerRow));
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < valuesPerRow; ++i)
            row[static_cast<size_t>(i)] = static_cast<float>(r * 1000 + i) + 0.5f;
        EXPECT_TRUE(writer.AppendRow(row.data(), row.size()));
    }
    EXPECT_TRUE(writer.Finish());
    return sink.m_arrBytes;
}

} // namespace

// Each offset is the previous one plus the size of the block before it: 8480 + 2884 = 11364 for
// TIME, then 184, 472 and 4356 bytes of lists and 40 each for CHAN and DTIM. Channel 0 takes three
// descriptors of 284 bytes and one of 228, ending at 17536. Every further channel adds 4 * 60
// bytes, so three channels end at 17536 + 480 = 18016.
TEST(HostFileLayout, BlockOffsetsByChannelCount)
{
    struct Case {
        int channels;
        uint32_t dataOffset;
    } cases[] = {{1, 17536}, {3, 18016}, {5, 18496}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        std::vector<uint8_t> bytes = WriteFile(c.channels, 0, 0);
        CHostFileContents file;
        std::string error;
        ASSERT_TRUE(ReadHostFile(bytes.data(), bytes.size(), file, error)) << error;
        const host::HostFileHeader& h = file.header;
        EXPECT_EQ(8480u, h.NameListOffset);
        EXPECT_EQ(11364u, h.TimeListOffset);
        EXPECT_EQ(11548u, h.RtimListOffset);
        EXPECT_EQ(12020u, h.ChnmListOffset);
        EXPECT_EQ(16376u, h.ChanOffset);
        EXPECT_EQ(16416u, h.DtimOffset);
        EXPECT_EQ(16456u, h.AxisSlots[0].Offset);
        EXPECT_EQ(16740u, h.AxisSlots[1].Offset);
        EXPECT_EQ(17024u, h.AxisSlots[2].Offset);
        EXPECT_EQ(17308u, h.AxisSlots[3].Offset);
        for (int k = 4; k < 4 * c.channels; ++k)
            EXPECT_EQ(17536u + 60u * static_cast<uint32_t>(k - 4), h.AxisSlots[k].Offset) << k;
        // Slots of channels the file does not have must stay zero; the reader treats anything else
        // as a fault.
        for (int k = 4 * c.channels; k < host::kAxisSlots; ++k)
            EXPECT_EQ(0u, h.AxisSlots[k].Offset) << k;
        EXPECT_EQ(c.dataOffset, h.DataOffset);
        EXPECT_EQ(4 * c.channels, file.chan.nValue);
        EXPECT_EQ(1.0f, file.dtim.fValue);
        // No rows: the file ends at DataOffset.
        EXPECT_EQ(0u, h.RowCount);
        EXPECT_EQ(c.dataOffset, bytes.size());
    }
}

TEST(HostFileLayout, FinalHeaderDiffersOnlyInCompleteRowCountAndOffsets)
{
    CRecordingSink sink;
    CHostFileWriter writer(sink);
    auto lists = MakeLists(3);
    ASSERT_TRUE(WriteHeaderBlocks(writer, *lists, 3));
    float row[3] = {1, 2, 3};
    ASSERT_TRUE(writer.AppendRow(row, 3));
    ASSERT_TRUE(writer.Finish());

    const host::HostFileHeader& first = sink.firstHeader;
    host::HostFileHeader final;
    // By now the start of the sink holds the header that Finish put back.
    std::memcpy(&final, sink.m_arrBytes.data(), sizeof(final));
    EXPECT_EQ(5, first.Version);
    EXPECT_EQ(0, first.Complete);
    EXPECT_EQ(0u, first.RowCount);
    EXPECT_EQ(1, final.Complete);
    EXPECT_EQ(1u, final.RowCount);

    // Blank out the fields allowed to differ: what is left must be equal.
    for (host::HostFileHeader* h : {&final, const_cast<host::HostFileHeader*>(&first)}) {
        // The recorded header belongs to a sink that is not const, so changing it through the
        // const_cast is well defined. Clearing both sides lets one memcmp cover every remaining
        // byte, including fields added to the header later.
        h->Complete = 0;
        h->RowCount = 0;
        h->NameListOffset = h->TimeListOffset = h->RtimListOffset = 0;
        h->ChanOffset = h->DtimOffset = h->ChnmListOffset = h->DataOffset = 0;
        for (host::AxisSlot& s : h->AxisSlots)
            s.Offset = 0;
    }
    EXPECT_EQ(0, std::memcmp(&first, &final, sizeof(final)));
}

// Checks the first value, the last one and one from the middle, so lost, repeated or reordered
// bytes at a buffer boundary show up in the file size or as a wrong number.
TEST(HostFileLayout, RowsRoundTripAcrossTheWriteBuffer)
{
    // 83 values per row (19 columns, 8 bands of 1/1 octave): 332 bytes a row,
    // so 5000 rows span more than one buffered write.
    std::vector<uint8_t> bytes = WriteFile(3, 5000, 83);
    CHostFileContents file;
    std::string error;
    ASSERT_TRUE(ReadHostFile(bytes.data(), bytes.size(), file, error)) << error;
    EXPECT_EQ(5000u, file.header.RowCount);
    EXPECT_EQ(83u, file.nValuesPerRow);
    EXPECT_EQ(18016u + 5000u * 332u, bytes.size());
    EXPECT_EQ(0.5f, file.arrRows[0]);
    EXPECT_EQ(4999 * 1000 + 82 + 0.5f, file.arrRows.back());
    EXPECT_EQ(1234 * 1000 + 7 + 0.5f, file.arrRows[1234 * 83 + 7]);
}

TEST(HostFileLayout, FailedWritesAreReported)
{
    auto lists = MakeLists(1);
    // The rooms end at different stages: the first two before the 8480-byte header fits, the third
    // ten bytes into the TIME list, the last 1000 bytes into the rows, which is two and a half
    // rows of 400 bytes.
    const size_t rooms[] = {0, 100, 8480 + 2884 + 10, 17536 + 1000};
    for (size_t room : rooms) {
        SCOPED_TRACE(room);
        FullDiskSink sink(room);
        CHostFileWriter writer(sink);
        bool ok = WriteHeaderBlocks(writer, *lists, 1);
        std::vector<float> row(100, 1.0f);
        // Rows are buffered, so a full disk may show up some rows late or not before Finish. The
        // 5000 rows make 2000000 bytes, far more than the room left.
        for (int r = 0; r < 5000 && ok; ++r)
            ok = writer.AppendRow(row.data(), row.size());
        // Finish stands on the left so that it runs even after an earlier failure; the other way
        // round, && would skip it.
        ok = writer.Finish() && ok;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(writer.Failed());
        EXPECT_LE(sink.m_arrBytes.size(), room);
    }
}

// All the rows are accepted, so the failure can come only from Finish. A writer that ignored it
// would report success for a file whose header still says it is not complete.
TEST(HostFileLayout, AFailedFinalHeaderFailsTheFinish)
{
    auto lists = MakeLists(1);
    NoRewriteSink sink;
    CHostFileWriter writer(sink);
    ASSERT_TRUE(WriteHeaderBlocks(writer, *lists, 1));
    std::vector<float> row(100, 1.0f);
    for (int r = 0; r < 5; ++r)
        ASSERT_TRUE(writer.AppendRow(row.data(), row.size()));
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(writer.Failed());
}

// Only the header's twenty slots take a descriptor; any other channel-axis
// fails the writer and writes nothing.
TEST(HostFileLayout, DescriptorOutsideTheSlotsFails)
{
    const uint8_t descriptor[60] = {};
    struct Case {
        int channelAxis;
        bool accepted;
    } cases[] = {{0, true}, {19, true}, {-1, false}, {20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channelAxis);
        CMemorySink sink;
        CHostFileWriter writer(sink);
        // Begin puts the header into the sink, which is why even a rejected descriptor leaves
        // sizeof(HostFileHeader) bytes there.
        ASSERT_TRUE(writer.Begin());
        EXPECT_EQ(c.accepted,
                  writer.AppendAxisDescriptor(c.channelAxis, descriptor, sizeof(descriptor)));
        EXPECT_EQ(!c.accepted, writer.Failed());
        EXPECT_EQ(sizeof(host::HostFileHeader) + (c.accepted ? sizeof(descriptor) : 0),
                  sink.m_arrBytes.size());
    }
}

namespace {

bool SeekTo(std::FILE* f, uint64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(offset), origin) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), origin) == 0;
#endif
}

// A failed call returns -1, which turns into the largest 64-bit number and so cannot pass for a
// real position.
uint64_t Tell(std::FILE* f)
{
#ifdef _WIN32
    return static_cast<uint64_t>(_ftelli64(f));
#else
    return static_cast<uint64_t>(ftello(f));
#endif
}

} // namespace

// Offsets past 2 GiB reach the file, and so does an append after a write
// at the start: a seek with a 32-bit long (as on Windows) or a 32-bit file
// offset cannot express them, and past 4 GiB no unsigned 32 bits can. The
// file is sparse.
TEST(CStdioSink, WritesAtOffsetsBeyondTwoGigabytes)
{
    const char* path = "stdio-sink-offset.bin";
    // 3 GiB + 8 is too large for a signed 32-bit offset. 4 GiB + 1 is too large for an unsigned
    // one as well: cut to 32 bits it would become 1.
    for (const uint64_t offset : {(uint64_t{3} << 30) + 8, (uint64_t{1} << 32) + 1}) {
        SCOPED_TRACE(offset);
        std::FILE* f = std::fopen(path, "wb+");
        ASSERT_NE(nullptr, f);
        CStdioSink sink(f);
        EXPECT_TRUE(sink.WriteAt(offset, "abcd", 4));
        EXPECT_TRUE(sink.WriteAt(0, "HEAD", 4));
        // The write at 0 left the stream position near the start, so Append has to go back to the
        // end by itself. "efgh" must land behind "abcd", not behind "HEAD".
        EXPECT_TRUE(sink.Append("efgh", 4));
        // Closing flushes what stdio still buffers, so that the second open sees all of it.
        std::fclose(f);
        f = std::fopen(path, "rb");
        ASSERT_NE(nullptr, f);
        ASSERT_TRUE(SeekTo(f, 0, SEEK_END));
        EXPECT_EQ(offset + 8, Tell(f));
        // The ninth byte stays zero and ends the string for the comparison of eight characters.
        char back[9] = {};
        ASSERT_TRUE(SeekTo(f, offset, SEEK_SET));
        EXPECT_EQ(8u, std::fread(back, 1, 8, f));
        EXPECT_STREQ("abcdefgh", back);
        ASSERT_TRUE(SeekTo(f, 0, SEEK_SET));
        EXPECT_EQ(4u, std::fread(back, 1, 4, f));
        // The second read replaced just the first four characters, so the comparison is limited to
        // these.
        EXPECT_EQ(0, std::memcmp("HEAD", back, 4));
        std::fclose(f);
        std::remove(path);
    }
}

namespace {

// Takes the position from the struct, and writes the number in the byte order of the machine, as
// the header itself is stored.
void SetRowCount(std::vector<uint8_t>& bytes, uint32_t rows)
{
    std::memcpy(&bytes[offsetof(host::HostFileHeader, RowCount)], &rows, sizeof(rows));
}

} // namespace

TEST(HostFileLayout, ReaderFindsFramingFaults)
{
    // One channel and two rows of four floats: 17536 + 32 bytes. It must be accepted first, or the
    // rejections below would prove nothing about the single change each of them makes.
    const std::vector<uint8_t> good = WriteFile(1, 2, 4);
    {
        CHostFileContents file;
        std::string error;
        ASSERT_TRUE(ReadHostFile(good.data(), good.size(), file, error, 4)) << error;
    }
    // Each function damages one thing in a copy of the good file. The extra row needs the expected
    // 4 that is passed to the reader: 48 data bytes still divide evenly by a RowCount of 2, as six
    // values a row. With RowCount 2^30, four bytes per row are 2^32, which is 0 in 32 bits, so the
    // size check has to use wider arithmetic.
    struct Case {
        const char* name;
        void (*corrupt)(std::vector<uint8_t>& bytes);
    } cases[] = {
        {"truncated header", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"part of a value missing", [](std::vector<uint8_t>& b) { b.resize(b.size() - 6); }},
        {"a row too many", [](std::vector<uint8_t>& b) { b.insert(b.end(), 16, 0); }},
        {"not complete", [](std::vector<uint8_t>& b) { b[4] = 0; }},
        {"wrong version", [](std::vector<uint8_t>& b) { b[0] = 4; }},
        {"TIME offset off", [](std::vector<uint8_t>& b) { b[44] += 4; }},
        {"slot of an absent channel", [](std::vector<uint8_t>& b) { b[96 + 16 * 7] = 1; }},
        {"DataOffset off", [](std::vector<uint8_t>& b) { b[1108] += 4; }},
        {"huge NAME count", [](std::vector<uint8_t>& b) { b[8480 + 3] = 0x7F; }},
        {"text not zero-filled", [](std::vector<uint8_t>& b) { b[8480 + 4 + 32 + 200] = 'x'; }},
        // Four bytes times the row count does not fit 32 bits.
        {"RowCount 2^30", [](std::vector<uint8_t>& b) { SetRowCount(b, 1u << 30); }},
        {"RowCount 2^30 + 1", [](std::vector<uint8_t>& b) { SetRowCount(b, (1u << 30) + 1); }},
        {"RowCount 2^32 - 1", [](std::vector<uint8_t>& b) { SetRowCount(b, 0xFFFFFFFFu); }},
        // 14913081 entries of 288 bytes are 2^32 + 32 bytes: 32 in 32 bits.
        {"NAME count whose bytes wrap 32 bits",
         [](std::vector<uint8_t>& b) {
             const uint32_t count = 14913081;
             std::memcpy(&b[sizeof(host::HostFileHeader)], &count, sizeof(count));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.corrupt(bytes);
        CHostFileContents file;
        std::string error;
        EXPECT_FALSE(ReadHostFile(bytes.data(), bytes.size(), file, error, 4));
        EXPECT_FALSE(error.empty());
    }
}

// The size is 4 + 56 bytes per detector: five make 284, four make 228 and one makes 60. Channel 0
// lists several detectors, with vdv missing on axis 3. The other channels have one each, rms for 1
// and 3, peak for 2 and 4, and a different Kind.
TEST(AxisDescriptor, ContentByChannelAndAxis)
{
    struct Case {
        int channel, axis;
        size_t size;
        int32_t kind;
        std::vector<std::pair<std::string, int32_t>> detectors;
    } cases[] = {
        {0, 0, 284, 1, {{"rms", 0}, {"peak", 5}, {"vdv", 2}, {"min", 3}, {"max", 4}}},
        {0, 2, 284, 1, {{"rms", 0}, {"peak", 5}, {"vdv", 2}, {"min", 3}, {"max", 4}}},
        {0, 3, 228, 1, {{"rms", 0}, {"peak", 5}, {"min", 3}, {"max", 4}}},
        {1, 0, 60, 11, {{"rms", 0}}},
        {2, 3, 60, 11, {{"peak", 5}}},
        {3, 1, 60, 11, {{"rms", 0}}},
        {4, 2, 60, 11, {{"peak", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << "/" << c.axis);
        uint8_t buffer[host::kMaxAxisDescriptorSize] = {};
        ASSERT_EQ(c.size, FillAxisDescriptor(buffer, c.channel, c.axis));
        int32_t count;
        std::memcpy(&count, buffer, 4);
        // Has to stop on a wrong count, because the loop below reads as many entries as the case
        // expects.
        ASSERT_EQ(static_cast<int32_t>(c.detectors.size()), count);
        auto* entries = reinterpret_cast<const host::DetectorEntry*>(buffer + 4);
        for (size_t i = 0; i < c.detectors.size(); ++i) {
            EXPECT_EQ(3, entries[i].Three);
            EXPECT_EQ(c.kind, entries[i].Kind);
            EXPECT_EQ(c.detectors[i].second, entries[i].DetectorCode);
            EXPECT_EQ(0, entries[i].Zero1);
            EXPECT_EQ(0, entries[i].Zero2);
            EXPECT_STREQ(c.detectors[i].first.c_str(), entries[i].Detector);
            EXPECT_STREQ("m/s2", entries[i].Unit);
        }
    }
}

// The squares are summed in double and the sum rounded to float before the
// root. With the last two cases, rounding only the root (or summing in float)
// gives 13.263528 and 23.534487: small integers cannot tell the orders apart.
TEST(BandSum, RoundsTheSquaresThenTheRoot)
{
    struct Case {
        float x, y, z;
        float sum;
    } cases[] = {
        {1, 2, 3, 3.7416575f},
        {7, 8, 9, 13.928389f},
        {4, 5, 6, 8.774964f},
        {10, 11, 12, 19.104973f},
        {0, 0, 0, 0.0f},
        {-3, 4, 0, 5.0f},
        {1.8590627f, 9.925434f, 8.599465f, 13.263527f},
        {17.04076f, 3.56365f, 15.83619f, 23.534485f},
    };
    // The comparison is exact on purpose: the two roundings differ by a single float step, which
    // EXPECT_FLOAT_EQ would accept as equal.
    for (const Case& c : cases)
        EXPECT_EQ(c.sum, BandSum(c.x, c.y, c.z)) << c.x << ", " << c.y << ", " << c.z;
}

// Four bytes of offset and 17 characters of path make 21 bytes; a terminating zero would make 22.
TEST(Locator, DataOffsetThenPathWithoutTerminator)
{
    std::vector<uint8_t> bytes = MakeLocator(17536, "C:\\T\\QAORB600.$$$");
    ASSERT_EQ(4u + 17u, bytes.size());
    uint32_t offset;
    std::memcpy(&offset, bytes.data(), 4);
    EXPECT_EQ(17536u, offset);
    EXPECT_EQ("C:\\T\\QAORB600.$$$", std::string(bytes.begin() + 4, bytes.end()));
}
