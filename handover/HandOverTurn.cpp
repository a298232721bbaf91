/*
 * Waits for a named session mutex in short slices, so that a stop request or the time limit can
 * end the wait between two of them.
 */
#include "HandOverTurn.h"

#include "framework/File.h"

#include <algorithm>

namespace {

// How often a waiting run asks whether it should stop.
const DWORD kSliceMs = 100;

} // namespace

ORB600Turn CHandOverTurn::Take(const CHandOverWait& wait)
{
    Release();
    try {
        m_pMutex = std::make_unique<CMutex>(FALSE, kLockName);
    } catch (const CResourceException&) {
        return ORB600Turn::Unavailable;
    }
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps, and the min keeps the
        // rest from dropping below zero. A limit of 250 gives slices of 100, 100 and about 50,
        // then Busy.
        const DWORD dwLeft = wait.dwLimitMs - std::min(::GetTickCount() - dwStart, wait.dwLimitMs);
        const DWORD dwSlice = std::min(kSliceMs, dwLeft);
        const DWORD r = AfxWaitTakingSentMessages(m_pMutex->m_hObject, dwSlice);
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) {
            m_bTaken = true;
            return ORB600Turn::Taken;
        }
        if (r == WAIT_FAILED)
            return ORB600Turn::Unavailable;
        if (wait.stopRequested && wait.stopRequested())
            return ORB600Turn::Stopped;
        if (dwLeft <= dwSlice)
            return ORB600Turn::Busy;
    }
}

void CHandOverTurn::Release()
{
    // Only a mutex this thread owns may be unlocked; one waited for in vain is just closed.
    if (m_bTaken)
        m_pMutex->Unlock();
    m_bTaken = false;
    m_pMutex.reset();
}
