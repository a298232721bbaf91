// orb6inspect list: the measurements of a folder as the dialog lists them.
#include "Commands.h"
#include "InspectFolder.h"
#include "meas/ORB600Cells.h"
#include "meas/ORB600HandOvers.h"

#include <cstdio>
#include <cstring>
#include <ctime>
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
    const std::time_t nWhen = static_cast<std::time_t>(handOvers.LastHandOver(record));
    char text[32] = "-";
    const std::tm* pTm = nWhen ? std::gmtime(&nWhen) : nullptr;
    if (pTm)
        std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", pTm);
    return text;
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
        std::fprintf(stderr, "usage: orb6inspect list [-record FILE] FOLDER\n");
        return 2;
    }
    const std::unique_ptr<CORB600Folder> folder = ScanFolderArgument(argv[0]);
    if (!folder)
        return 1;
    CORB600HandOvers handOvers;
    LoadHandOvers(pszRecord, handOvers);
    for (const std::unique_ptr<CORB600Json>& record : folder->GetRecords()) {
        std::printf("record");
        for (int i = 0; i < kORB600ColumnCount; ++i)
            std::printf("\t%s", Escaped(RecordCellText(*record, i)).c_str());
        std::printf("\t%s\n", HandedOverText(handOvers, *record).c_str());
    }
    return 0;
}
