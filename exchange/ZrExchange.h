// CZrExchange: names, creates or opens, maps, guards and searches the
// exchange area that a host shares with its client programs.
#pragma once

#include "ExchangeSlot.h"
#include "framework/AfxString.h"
#include "framework/FileMapping.h"
#include "framework/SyncObjects.h"

#include <windows.h>

#include <memory>

class CZrExchange {
public:
    CZrExchange();
    virtual ~CZrExchange();
    CZrExchange(const CZrExchange&) = delete;
    CZrExchange& operator=(const CZrExchange&) = delete;

    // "QAX" and eight hex digits of the checksum of the executable's folder.
    void MakeAreaName(const char* pszExeName);
    static DWORD FolderChecksum(const char* pszExeName);

    // Client side: the area must exist already.
    virtual BOOL OpenById(int nId);
    virtual BOOL Open(const char* pszExeName);
    // Host side: creates the area, or opens an existing one, and clears it.
    virtual BOOL Create(const char* pszExeName);
    BOOL MapView();
    virtual void Close(); // safe to repeat

    // The next fitting slot from m_nCursor on, or -1. Set m_nCursor to 0,
    // m_strSlotName and m_hWndFilter first.
    int SearchNextSlot();
    CString GetSlotDescription(int nSlot);

    ExchangeSlot* m_pSlots = nullptr;     // the whole mapped table; null while closed
    std::unique_ptr<CMutex> m_pMutex;     // guards the table across processes
    std::unique_ptr<CSingleLock> m_pLock; // held only during one access
    BOOL m_bWin32s = FALSE;
    int m_nCursor = -1;
    CString m_strSlotName;
    HWND m_hWndFilter = nullptr;
    CFileMapping m_mapping;
    CString m_strAreaName;

protected:
    // One access to slot data: takes the mutex for its lifetime.
    class CSlotAccess {
    public:
        explicit CSlotAccess(CZrExchange& area) : m_area(area) { m_area.LockSlots(); }
        ~CSlotAccess() { m_area.UnlockSlots(); }
        CSlotAccess(const CSlotAccess&) = delete;
        CSlotAccess& operator=(const CSlotAccess&) = delete;

    private:
        CZrExchange& m_area;
    };

    void LockSlots();
    void UnlockSlots();
    // A slot index inside the mapped table.
    bool IsSlot(int nSlot) const { return m_pSlots && nSlot >= 0 && nSlot < kExchangeSlotCount; }

private:
    BOOL OpenMapping();
    void Release();
    bool SlotFits(const ExchangeSlot& slot) const;
};

// Text of a fixed-size field: up to its zero, never beyond the field.
CString SlotFieldText(const char* pField, size_t nSize);
