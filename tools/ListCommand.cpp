// orb6inspect list: the measurements of a folder as the dialog lists them.
#include "Commands.h"
#include "InspectFolder.h"
#include "meas/ORB600Cells.h"
#include "meas/ORB600HandOvers.h"
#include "meas/ORB600ListOrder.h"
#include "meas/ZrDateTime.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#ifdef _WIN32
#include "handover/HandOverRecord.h"
#endif

namespace {

// The record named, else the user's on Windows; none elsewhere.
bool LoadHandOvers(const char* pszRecord, CORB600HandOvers& handOvers)
{
    CString strPath = pszRecord ? CString(pszRecord) : CString();
#ifdef _WIN32
    if (!pszRecord)
        strPath = CHandOverRecord::DefaultPath();
#endif
    if (strPath.IsEmpty())
        return true;
    std::ifstream in(strPath.GetString(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (handOvers.Parse(text))
        return true;
    std::fprintf(stderr, "orb6inspect: the hand-over record %s is damaged\n", strPath.GetString());
    return false;
}

// When the measurement was last handed over, in UTC, or "-".
std::string HandedOverText(const CORB600HandOvers& handOvers, const CORB600Json& record)
{
    const int64_t nWhen = handOvers.LastHandOver(record);
    const CString strWhen = nWhen ? FormatUtcDateTime(nWhen) : CString();
    return strWhen.IsEmpty() ? "-" : strWhen.str();
}

} // namespace

int RunListCommand(int argc, char** argv)
{
    const char* pszRecord = nullptr;
    if (argc == 3 && !std::strcmp(argv[0], "-record")) {
        pszRecord = argv[1];
        argc -= 2;
        argv += 2;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: orb6inspect list [-record FILE] FOLDER\n"
                             "exits with 3 when the folder holds no measurement\n");
        return 2;
    }
    const std::unique_ptr<CORB600Folder> folder = ScanFolderArgument(argv[0]);
    if (!folder)
        return 1;
    if (folder->GetRecordCount() == 0) {
        std::fprintf(stderr, "orb6inspect: no measurement in %s\n", argv[0]);
        return kNothingListed;
    }
    CORB600HandOvers handOvers;
    LoadHandOvers(pszRecord, handOvers);
    for (int nRecord : ListOrder(*folder, kORB600DefaultSortColumn, kORB600DefaultSortAscending)) {
        const CORB600Json& record = *folder->GetRecord(nRecord);
        std::printf("record");
        // One date format on every build, whatever the user's formats.
        for (int i = 0; i < kORB600ColumnCount; ++i)
            std::printf("\t%s", Escaped(RecordCellText(record, i, ORB600TimeText::Iso)).c_str());
        std::printf("\t%s\n", HandedOverText(handOvers, record).c_str());
    }
    return 0;
}
