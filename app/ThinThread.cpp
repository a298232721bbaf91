#include "ThinThread.h"

CThinThread::CThinThread()
{
    m_hDoneEvent = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_hWorkEvent = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

CThinThread::~CThinThread()
{
    if (m_hWorkEvent)
        ::CloseHandle(m_hWorkEvent);
    if (m_hDoneEvent)
        ::CloseHandle(m_hDoneEvent);
}

BOOL CThinThread::Start(DWORD dwTimeout)
{
    if (m_hThread || !m_hWorkEvent || !m_hDoneEvent)
        return FALSE;
    m_lStop.exchange(0);
    m_dwTimeout = dwTimeout;
    ::ResetEvent(m_hDoneEvent);
    m_hThread = ::CreateThread(nullptr, 0, &CThinThread::ThreadEntry, this, 0, nullptr);
    if (!m_hThread) {
        ::SetEvent(m_hDoneEvent);
        return FALSE;
    }
    return TRUE;
}

void CThinThread::Stop()
{
    if (!m_hThread)
        return;
    ::SetThreadPriority(m_hThread, THREAD_PRIORITY_NORMAL);
    m_lStop.exchange(1);
    ::SetEvent(m_hWorkEvent);
    ::WaitForSingleObject(m_hDoneEvent, INFINITE);
    // The done event comes just before the thread's end; the object must
    // outlive every instruction the thread runs.
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI CThinThread::ThreadEntry(LPVOID pParam)
{
    static_cast<CThinThread*>(pParam)->Run();
    return 0;
}

void CThinThread::Run()
{
    OnThreadStart();
    while (m_lStop.load() == 0) {
        // A wake-up and a time-out are treated alike.
        ::WaitForSingleObject(m_hWorkEvent, m_dwTimeout);
        if (m_lStop.load() != 0)
            break;
        OnThreadWork();
    }
    OnThreadExit();
    ::SetEvent(m_hDoneEvent);
}
