// CDropHandle: the block of paths the shell hands over with WM_DROPFILES,
// freed by the destructor, so that a reader that throws cannot leak it.
#pragma once

#include <windows.h>

#include <shellapi.h>

class CDropHandle {
public:
    explicit CDropHandle(HDROP hDrop) : m_hDrop(hDrop) {}
    ~CDropHandle()
    {
        if (m_hDrop)
            ::DragFinish(m_hDrop);
    }
    CDropHandle(const CDropHandle&) = delete;
    CDropHandle& operator=(const CDropHandle&) = delete;

    HDROP Get() const { return m_hDrop; }

private:
    HDROP m_hDrop;
};
