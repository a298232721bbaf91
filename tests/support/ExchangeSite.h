// A private folder holding the stand-in host and the test client, so that
// each test has an exchange area of its own.
#pragma once

#include "BoxCloser.h"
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
    ~ExchangeSite();
    ExchangeSite(const ExchangeSite&) = delete;
    ExchangeSite& operator=(const ExchangeSite&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }

    // Starts qax4sim with the options (it never starts the tool) and waits
    // until its area is ready.
    bool StartHost(const std::string& options);
    HWND Host() const { return m_hHost; }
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
    ToolProcess m_host;
    HWND m_hHost = nullptr;
    int m_nRuns = 0;
};

std::vector<std::string> ReadLines(const std::string& path);
