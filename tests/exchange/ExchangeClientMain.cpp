// exchange_client: a client process of the exchange area for the tests. It
// opens the area of its own folder, attaches, sends commands and detaches,
// and writes what it saw to a file, one line per step:
//   open <0|1>
//   attach <status> <slot> <attach reply> <area still open 0|1>
//   cmd <code> <status> <last reply>
//   detach <last reply> <slot's client tag afterwards, hex; - when never attached>
//   box <TAB> <caption> <TAB> <text>    (a message box it showed and closed with OK)
//   abandon <lock taken 0|1>            (then it ends holding the area's lock)
//
//   exchange_client -out FILE [-i INSTANCE] [-name TEXT | -noname] [-tag HEX]
//                   [-cmds C1,C2,...] [-rounds N] [-ready SEMAPHORE -go EVENT] [-report]
//                   [-abandon]
//
// -report shows the message of a failed open or attach as the import does.
// -ready is released once the client waits for -go; without -go within a
// minute it exits with 5.

#include "framework/Handle.h"
#include "framework/WinApp.h"
#include "handover/ORB600Client.h"
#include "tests/support/BoxCloser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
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
    std::string ready;
    std::string go;
    bool report = false;
    bool abandon = false;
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
        else if (!std::strcmp(argv[i], "-ready") && more)
            a.ready = argv[++i];
        else if (!std::strcmp(argv[i], "-go") && more)
            a.go = argv[++i];
        else if (!std::strcmp(argv[i], "-report"))
            a.report = true;
        else if (!std::strcmp(argv[i], "-abandon"))
            a.abandon = true;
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
    // A box is read and closed on its own thread as it comes: no other
    // process has to watch for it.
    BoxCloser closer([out](const ShownBox& box) {
        std::fprintf(out, "box\t%s\t%s\n", box.caption.c_str(), box.text.c_str());
    });

    CWinApp app("QAX4 ORB600");
    app.InitHandles(::GetModuleHandleA(nullptr));

    if (!args.go.empty()) {
        CHandle go(::OpenEventA(SYNCHRONIZE, FALSE, args.go.c_str()));
        if (!go)
            return 3;
        if (!args.ready.empty()) {
            CHandle ready(::OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, args.ready.c_str()));
            if (!ready || !::ReleaseSemaphore(ready.Get(), 1, nullptr))
                return 4;
        }
        // A start that never comes is the test's fault: say so rather than
        // run unsynchronised.
        const DWORD dwWait = ::WaitForSingleObject(go.Get(), 60000);
        go.Close();
        if (dwWait != WAIT_OBJECT_0) {
            std::fprintf(out, "go never came (wait result %lu)\n",
                         static_cast<unsigned long>(dwWait));
            std::fclose(out);
            return 5;
        }
    }

    for (int round = 0; round < args.rounds; ++round) {
        CORB600Client client(args.instance);
        BOOL open = client.Open(app.m_strExeName);
        std::fprintf(out, "open %d\n", open ? 1 : 0);
        if (!open) {
            if (args.report)
                client.ReportError(ZrExchangeStatus::NoHost);
            continue;
        }
        if (args.abandon) {
            // Ends in the middle of an access, as a client that crashed there.
            const BOOL locked = client.m_pMutex && client.m_pMutex->Lock(60000);
            std::fprintf(out, "abandon %d\n", locked ? 1 : 0);
            std::fclose(out);
            ::ExitProcess(0);
        }
        ZrExchangeStatus status =
            client.Attach("QAORB600", args.hasName ? args.name.c_str() : nullptr, args.tag);
        std::fprintf(out, "attach %d %d %d %d\n", static_cast<int>(status), client.m_nSlot,
                     client.m_nAttachReply, client.m_pSlots ? 1 : 0);
        if (status == ZrExchangeStatus::Ok) {
            for (int code : args.cmds) {
                ZrExchangeStatus s = client.SendHostCommand(code);
                std::fprintf(out, "cmd %d %d %d\n", code, static_cast<int>(s), client.m_nLastReply);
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
