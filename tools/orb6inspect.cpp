// orb6inspect: looks at meter folders and measurement files without the
// dialog, on the same code.
#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace {

// One row serves both the lookup in main and the usage text, so a command added to the table is
// found and listed at once.
struct CCommand {
    const char* pszName;
    int (*pfnRun)(int argc, char** argv); // arguments after the command name
    const char* pszUsage;
};

const CCommand kCommands[] = {
    {"list", RunListCommand,
     "list [-record FILE] FOLDER   the measurements of a folder, as the dialog lists them, and\n"
     "                             when each was handed over (UTC; the user's record on Windows);\n"
     "                             exits with 3 when the folder holds no measurement"},
    {"convert", RunConvertCommand,
     "convert MEAS.orb6 OUT        write the host measurement file of one measurement"},
    {"dump", RunDumpCommand,
     "dump HOSTFILE [ROWS]         show a host measurement file and check its framing, with\n"
     "                             its first ROWS rows (a number, 3 when not given)"},
#ifdef _WIN32
    {"import", RunImportCommand,
     "import [-i N] [-timing] FOLDER [FILE...]  hand measurements to the running host"},
#endif
};

int Usage()
{
    std::fprintf(stderr, "usage: orb6inspect COMMAND ARGS\n");
    for (const CCommand& c : kCommands)
        std::fprintf(stderr, "  %s\n", c.pszUsage);
    return 2;
}

} // namespace

// The name must match exactly, letter case included. The command sees only what follows it: for
// "orb6inspect list DIR" argc is 3, and List gets 1 argument with DIR as argv[0].
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    for (const CCommand& c : kCommands)
        if (std::strcmp(argv[1], c.pszName) == 0)
            return c.pfnRun(argc - 2, argv + 2);
    return Usage();
}
