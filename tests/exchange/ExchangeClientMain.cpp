// exchange_client: a client process of the exchange area for the tests. It
// opens the area of its own folder, attaches, sends commands and detaches,
// and writes what it saw to a file, one line per step:
//   open <0|1>
//   attach <status> <slot> <attach reply> <area still open 0|1>
//   cmd <code> <status> <last reply>
//   detach <last reply> <slot's client tag afterwards, hex; - when never attached>
//
//   exchange_client -out FILE [-i INSTANCE] [-name TEXT | -noname] [-tag HEX]
//                   [-cmds C1,C2,...] [-rounds N] [-go EVENT] [-report]
//
// -report shows the message of a failed open or attach as the import does.

#include "exchange/ORB600Client.h"
#include "framework/WinApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Args {
    std::string out;
    int instance = -1;
    bool hasName = true;
    std::string name = "exchange_client";
    DWORD tag = 0x1234;
    std::vector<int> cmds;
    int rounds = 1;
    std::string go;
    bool report = false;
};

Args ReadArgs(int argc, char** argv)
{
    Args a;
    for (int i = 1; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "-out") && more)
            a.out = argv[++i];
        else if (!std::strcmp(argv[i], "-i") && more)
            a.instance = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-name") && more)
            a.name = argv[++i];
        else if (!std::strcmp(argv[i], "-noname"))
            a.hasName = false;
        else if (!std::strcmp(argv[i], "-tag") && more)
            a.tag = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 16));
        else if (!std::strcmp(argv[i], "-rounds") && more)
            a.rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-go") && more)
            a.go = argv[++i];
        else if (!std::strcmp(argv[i], "-report"))
            a.report = true;
        else if (!std::strcmp(argv[i], "-cmds") && more) {
            for (char* p = std::strtok(argv[++i], ","); p; p = std::strtok(nullptr, ","))
                a.cmds.push_back(std::atoi(p));
        }
    }
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    Args args = ReadArgs(argc, argv);
    FILE* out = std::fopen(args.out.c_str(), "w");
    if (!out)
        return 2;

    CWinApp app("QAX4 ORB600");
    app.InitHandles(::GetModuleHandleA(nullptr));

    if (!args.go.empty()) {
        HANDLE hGo = ::OpenEventA(SYNCHRONIZE, FALSE, args.go.c_str());
        if (!hGo)
            return 3;
        ::WaitForSingleObject(hGo, 60000);
        ::CloseHandle(hGo);
    }

    for (int round = 0; round < args.rounds; ++round) {
        CORB600Client client(args.instance);
        BOOL open = client.Open(app.m_strExeName);
        std::fprintf(out, "open %d\n", open ? 1 : 0);
        if (!open) {
            if (args.report)
                client.ReportError(EXCHANGE_NO_HOST);
            continue;
        }
        int status =
            client.Attach("QAORB600", args.hasName ? args.name.c_str() : nullptr, args.tag);
        std::fprintf(out, "attach %d %d %d %d\n", status, client.m_nSlot, client.m_nAttachReply,
                     client.m_pSlots ? 1 : 0);
        if (status == 0) {
            for (int code : args.cmds) {
                int s = client.SendHostCommand(code);
                std::fprintf(out, "cmd %d %d %d\n", code, s, client.m_nLastReply);
            }
        } else if (args.report) {
            client.ReportError(status);
        }
        int slot = client.m_nSlot;
        client.Detach();
        char tag[16] = "-";
        if (slot >= 0 && client.m_pSlots)
            std::snprintf(tag, sizeof(tag), "%lX",
                          static_cast<unsigned long>(client.m_pSlots[slot].nClientTag));
        std::fprintf(out, "detach %d %s\n", client.m_nLastReply, tag);
        std::fflush(out);
    }
    std::fclose(out);
    return 0;
}
