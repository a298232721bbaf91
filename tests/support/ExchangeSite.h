// A private folder holding the stand-in host and the test client, so that
// each test has an exchange area of its own.
#pragma once

#include "BoxCloser.h"
#include "StandInHost.h"
#include "ToolProcess.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct HostRecord {
    int code;
    int slot;
    unsigned long tag;
    std::string name;
};

struct ClientRun {
    std::vector<std::string> lines; // what the client wrote, one step a line
    std::vector<ShownBox> boxes;    // message boxes it showed, closed with OK
    bool ended = false;
};

class ExchangeSite {
public:
    ExchangeSite();
    ExchangeSite(const ExchangeSite&) = delete;
    ExchangeSite& operator=(const ExchangeSite&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }

    // The stand-in host of this folder, started as StandInHost::Start does.
    bool StartHost(const std::string& options);
    HWND Host() const { return m_host.Window(); }
    bool WaitForHostExit();

    // Runs a client to its end; it closes its message boxes itself.
    ClientRun RunClient(const std::string& options);
    // Starts a client without waiting for it; its output goes to the file.
    bool StartClient(ToolProcess& client, const std::string& options, const std::string& outFile);

    std::vector<HostRecord> ReadRecord() const;

    // The area id that every program of this folder arrives at.
    unsigned long AreaId() const;

private:
    ScratchFolder m_folder; // declared first: the processes end before it goes
    StandInHost m_host;
    int m_nRuns = 0;
};

std::vector<std::string> ReadLines(const std::string& path);
