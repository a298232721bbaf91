/*
 * Writes what stands before the rows of a host file and composes the locator. WriteHeaderBlocks
 * gives the writer each block together with the header field for its offset, and the first failure
 * stops all later appends.
 */
#include "HostFileBlocks.h"

#include "AxisDescriptor.h"
#include "framework/FixedText.h"

#include <cstring>

namespace {

// A list of one entry, count first; the assertion catches any padding the compiler might add.
struct SingleValue {
    uint32_t count;
    host::ValueEntry entry;
};
static_assert(sizeof(SingleValue) == host::kSingleValueSize, "CHAN and DTIM records");

SingleValue MakeSingle(const char* pszId)
{
    SingleValue v;
    // Clears the bytes behind the short identifier as well, so no leftover stack contents reach
    // the file.
    std::memset(&v, 0, sizeof(v));
    v.count = 1;
    CopyFixedText(v.entry.Id, pszId);
    return v;
}

} // namespace

bool WriteHeaderBlocks(CHostFileWriter& writer, const HostFileLists& lists, int nChannels)
{
    host::HostFileHeader& h = writer.Header();
    SingleValue chan = MakeSingle("CHAN");
    chan.entry.nValue = host::kAxes * nChannels;
    SingleValue dtim = MakeSingle("DTIM");
    dtim.entry.fValue = 1.0f;

    bool ok = writer.Begin() &&
              writer.AppendBlock(lists.name, sizeof(lists.name), &h.NameListOffset) &&
              writer.AppendBlock(lists.time, sizeof(lists.time), &h.TimeListOffset) &&
              writer.AppendBlock(lists.rtim, sizeof(lists.rtim), &h.RtimListOffset) &&
              writer.AppendBlock(lists.chnm, sizeof(lists.chnm), &h.ChnmListOffset) &&
              writer.AppendBlock(&chan, sizeof(chan), &h.ChanOffset) &&
              writer.AppendBlock(&dtim, sizeof(dtim), &h.DtimOffset);
    for (int channel = 0; ok && channel < nChannels; ++channel) {
        for (int axis = 0; ok && axis < host::kAxes; ++axis) {
            // Declared inside the loop because FillAxisDescriptor needs a zeroed buffer every
            // time.
            uint8_t buffer[host::kMaxAxisDescriptorSize] = {};
            size_t size = FillAxisDescriptor(buffer, channel, axis);
            // Numbers the descriptors channel by channel: with four axes, axis 1 of channel 2 is
            // number 9.
            ok = writer.AppendAxisDescriptor(host::kAxes * channel + axis, buffer, size);
        }
    }
    writer.BeginRows();
    return ok;
}

std::vector<uint8_t> MakeLocator(uint32_t nDataOffset, const char* pszHostFilePath)
{
    size_t length = std::strlen(pszHostFilePath);
    // Sized without a terminator: a path of 20 characters gives 24 bytes.
    std::vector<uint8_t> bytes(sizeof(nDataOffset) + length);
    std::memcpy(bytes.data(), &nDataOffset, sizeof(nDataOffset));
    std::memcpy(bytes.data() + sizeof(nDataOffset), pszHostFilePath, length);
    return bytes;
}
