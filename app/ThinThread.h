// CThinThread: one long-lived worker thread that runs OnThreadWork each time
// it is woken.
#pragma once

#include "framework/Handle.h"
#include "framework/Object.h"

#include <windows.h>

#include <atomic>

class CThinThread : public CObject {
public:
    CThinThread();
    ~CThinThread() override = default; // the thread must have been stopped

    // Creates the worker; FALSE when the system cannot. Only when not running.
    BOOL Start(DWORD dwTimeout = INFINITE);
    // Asks the worker to leave its loop and waits until it has ended; nothing
    // happens when it was never started.
    void Stop();

    BOOL IsRunning() const { return static_cast<bool>(m_thread); }
    // Wakes the worker for one pass of OnThreadWork.
    void Wake() { ::SetEvent(m_workEvent.Get()); }

protected:
    virtual void OnThreadStart() {}
    virtual void OnThreadWork() = 0;
    virtual void OnThreadExit() {}

    CHandle m_workEvent; // auto-reset
    CHandle m_doneEvent; // manual-reset, set when the worker leaves its loop
    DWORD m_dwTimeout = INFINITE;
    std::atomic<LONG> m_lStop{0};
    CHandle m_thread;

private:
    static DWORD WINAPI ThreadEntry(LPVOID pParam);
    void Run();
};
