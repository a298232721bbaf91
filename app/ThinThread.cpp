#include "ThinThread.h"

CThinThread::CThinThread()
    : m_workEvent(::CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_doneEvent(::CreateEventA(nullptr, TRUE, TRUE, nullptr))
{
}

BOOL CThinThread::Start(DWORD dwTimeout)
{
    if (m_thread || !m_workEvent || !m_doneEvent)
        return FALSE;
    m_lStop.exchange(0);
    m_dwTimeout = dwTimeout;
    ::ResetEvent(m_doneEvent.Get());
    m_thread.Attach(::CreateThread(nullptr, 0, &CThinThread::ThreadEntry, this, 0, nullptr));
    if (!m_thread) {
        ::SetEvent(m_doneEvent.Get());
        return FALSE;
    }
    return TRUE;
}

void CThinThread::Stop()
{
    if (!m_thread)
        return;
    ::SetThreadPriority(m_thread.Get(), THREAD_PRIORITY_NORMAL);
    m_lStop.exchange(1);
    ::SetEvent(m_workEvent.Get());
    ::WaitForSingleObject(m_doneEvent.Get(), INFINITE);
    // The done event comes just before the thread's end; the object must
    // outlive every instruction the thread runs.
    ::WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Close();
}

DWORD WINAPI CThinThread::ThreadEntry(LPVOID pParam)
{
    CThinThread* pThis = static_cast<CThinThread*>(pParam);
    // No exception may unwind into the system's frames, and Stop must still
    // see the worker end.
    try {
        pThis->Run();
    } catch (...) {
        ::SetEvent(pThis->m_doneEvent.Get());
    }
    return 0;
}

void CThinThread::Run()
{
    OnThreadStart();
    while (m_lStop.load() == 0) {
        // A wake-up and a time-out are treated alike.
        ::WaitForSingleObject(m_workEvent.Get(), m_dwTimeout);
        if (m_lStop.load() != 0)
            break;
        // A failed pass is over; the worker stays for the next wake-up. What
        // must be told of is caught in OnThreadWork.
        try {
            OnThreadWork();
        } catch (...) {
        }
    }
    OnThreadExit();
    ::SetEvent(m_doneEvent.Get());
}
