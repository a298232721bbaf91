// CImportRunThread: one import run on a thread of its own, so that the
// dialog's thread stays free to paint, to show the progress and to take a
// stop while the run waits for the host. It holds what the run reads, the
// folder object and its records, until the run has ended.
#pragma once

#include "framework/Handle.h"
#include "handover/ImportRun.h"

#include <exception>
#include <memory>
#include <vector>

class CImportRunThread {
public:
    // The reporter's calls come on the run's thread.
    CImportRunThread(const CORB600ImportRequest& request,
                     std::shared_ptr<const CORB600Folder> pFolder, std::vector<int> arrRecords,
                     IImportReporter& reporter);
    // Waits for the run's end, taking the messages sent to this thread
    // meanwhile: the run may be waiting for one of them.
    ~CImportRunThread();
    CImportRunThread(const CImportRunThread&) = delete;
    CImportRunThread& operator=(const CImportRunThread&) = delete;

    // False when the system gives no thread: nothing ran.
    bool Start();
    // Signalled once the run has ended; null before Start.
    HANDLE GetHandle() const { return m_thread.Get(); }
    // After the end: what the run returned; an error the run raised is
    // raised again here, on the caller's thread.
    ZrExchangeStatus TakeResult();

private:
    static DWORD WINAPI Entry(LPVOID pParam);
    void WaitForEnd() const;

    const CORB600ImportRequest m_request;
    const std::shared_ptr<const CORB600Folder> m_pFolder;
    const std::vector<int> m_arrRecords;
    IImportReporter& m_reporter; // not owned
    CHandle m_thread;
    ZrExchangeStatus m_status = ZrExchangeStatus::NoHost;
    std::exception_ptr m_pError;
};
