// The host-file reader on arbitrary bytes, as the stand-in host and
// "orb6inspect dump" meet them: it must refuse, never read outside the
// bytes, and what it accepts must hold RowCount rows of the width it found.
#include "convert/HostFileReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CHostFileContents file;
    std::string error;
    if (!ReadHostFile(data, size, file, error))
        return 0;
    if (file.arrRows.size() != static_cast<size_t>(file.header.RowCount) * file.nValuesPerRow)
        std::abort();
    for (float v : file.arrRows)
        (void)v; // every value is read: ASan sees a buffer that is too short
    return 0;
}
