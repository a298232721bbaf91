// CRateLimit: yes at most once an interval. The scan and the import run move
// their progress bars while they hold the thread, and every message to a bar
// repaints it at once: under Wine that cost about as much as reading a file
// or converting a row, so the bars move now and then, not at every step.
#pragma once

#include <windows.h>

class CRateLimit {
public:
    explicit CRateLimit(DWORD dwIntervalMs)
        : m_dwInterval(dwIntervalMs), m_dwLast(::GetTickCount() - dwIntervalMs)
    {
    }

    // True the first time, then once the interval has passed since the last true.
    bool Allow()
    {
        const DWORD dwNow = ::GetTickCount();
        if (dwNow - m_dwLast < m_dwInterval)
            return false;
        m_dwLast = dwNow;
        return true;
    }

private:
    const DWORD m_dwInterval;
    DWORD m_dwLast;
};
