// Named mutex and a lock that waits for it, in the shape of the platform's
// synchronisation classes.
#pragma once

#include <windows.h>

#include <exception>

class CResourceException : public std::exception {
public:
    const char* what() const noexcept override { return "A required resource was unavailable."; }
};

// WaitForSingleObject that takes meanwhile the messages other threads send
// to this one: the thread waited for may be sending to it.
inline DWORD AfxWaitTakingSentMessages(HANDLE hObject, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        DWORD dwLeft = INFINITE;
        if (dwTimeoutMs != INFINITE) {
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            dwLeft = dwElapsed < dwTimeoutMs ? dwTimeoutMs - dwElapsed : 0;
        }
        const DWORD r = ::MsgWaitForMultipleObjects(1, &hObject, FALSE, dwLeft, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + 1)
            return r;
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

class CSyncObject {
public:
    CSyncObject() = default;
    virtual ~CSyncObject()
    {
        if (m_hObject)
            ::CloseHandle(m_hObject);
    }
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // An abandoned mutex is owned all the same: a client that died while
    // holding it must not block the others for ever.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE)
    {
        DWORD r = ::WaitForSingleObject(m_hObject, dwTimeout);
        return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
public:
    // Opens the mutex of that name when it exists; throws CResourceException
    // when it can be neither created nor opened.
    explicit CMutex(BOOL bInitiallyOwn = FALSE, const char* pszName = nullptr,
                    LPSECURITY_ATTRIBUTES pAttributes = nullptr)
    {
        m_hObject = ::CreateMutexA(pAttributes, bInitiallyOwn, pszName);
        if (!m_hObject)
            throw CResourceException();
    }
    BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE) : m_pObject(pObject)
    {
        if (bInitialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE)
    {
        if (!m_bAcquired)
            m_bAcquired = m_pObject->Lock(dwTimeout);
        return m_bAcquired;
    }
    BOOL Unlock()
    {
        if (m_bAcquired)
            m_bAcquired = !m_pObject->Unlock();
        return !m_bAcquired;
    }
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject; // not owned
    BOOL m_bAcquired = FALSE;
};
