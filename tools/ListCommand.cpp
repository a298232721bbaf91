// orb6inspect list: the measurements of a folder as the dialog lists them.
#include "Commands.h"
#include "InspectFolder.h"
#include "meas/ORB600Cells.h"

#include <cstdio>

int RunListCommand(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: orb6inspect list FOLDER\n");
        return 2;
    }
    const std::unique_ptr<CORB600Folder> folder = ScanFolderArgument(argv[0]);
    if (!folder)
        return 1;
    for (const std::unique_ptr<CORB600Json>& record : folder->GetRecords()) {
        std::printf("record");
        for (int i = 0; i < kORB600ColumnCount; ++i)
            std::printf("\t%s", Escaped(RecordCellText(*record, i)).c_str());
        std::printf("\n");
    }
    return 0;
}
