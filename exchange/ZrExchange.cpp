/*
 * Opens or creates the named shared memory that holds the exchange slots and searches it for slots
 * that fit. The name comes from a checksum of the program's folder or from a given number, so
 * programs that compute the same value meet in the same area. Opening and creating both start with
 * Release, which drops view, mutex and cursor together.
 */
#include "ZrExchange.h"

#include "Crc32.h"

#include "framework/WinApp.h"

#include <cstring>

// Stops at the first zero or after nSize bytes, so a field filled to its last byte is still read
// within its bounds.
CString SlotFieldText(const char* pField, size_t nSize)
{
    size_t n = 0;
    while (n < nSize && pField[n])
        ++n;
    return CString(pField, static_cast<int>(n));
}

CZrExchange::CZrExchange()
{
    // Win32s: high bit set (not NT) and a major version below 4.
    DWORD version = ::GetVersion();
    m_bWin32s = version > 0x80000000u && LOBYTE(LOWORD(version)) < 4;
}

CZrExchange::~CZrExchange()
{
    Release();
}

DWORD CZrExchange::FolderChecksum(const char* pszExeName)
{
    CString file = CString(pszExeName) + ".EXE";
    char found[256];
    char* pFilePart = nullptr;
    // A result of 255 or more is the size a longer path needs, not a copied path. pFilePart points
    // at the file name inside found, so the folder keeps its trailing backslash.
    DWORD n = ::SearchPathA(nullptr, file, nullptr, 255, found, &pFilePart);
    // Not found cannot happen for the running program's own name; fall back
    // to its own folder so that it still arrives at its host's name.
    CString folder = n > 0 && n < 255 && pFilePart
                         ? CString(found, static_cast<int>(pFilePart - found))
                         : AfxGetModuleFolder();

    // Short and long spellings of one folder must give one name.
    char longForm[256];
    DWORD m = ::GetLongPathNameA(folder, longForm, sizeof(longForm));
    if (m > 0 && m < sizeof(longForm))
        folder = longForm;
    return Crc32(folder.GetString(), static_cast<size_t>(folder.GetLength()));
}

void CZrExchange::MakeAreaName(const char* pszExeName)
{
    m_strAreaName.Format("QAX%8.8X", static_cast<unsigned>(FolderChecksum(pszExeName)));
}

// Skips the checksum and uses the number itself: 1 opens QAX00000001.
BOOL CZrExchange::OpenById(int nId)
{
    m_strAreaName.Format("QAX%8.8X", static_cast<unsigned>(nId));
    return OpenMapping();
}

BOOL CZrExchange::Open(const char* pszExeName)
{
    MakeAreaName(pszExeName);
    return OpenMapping();
}

BOOL CZrExchange::OpenMapping()
{
    Release();
    if (!m_mapping.Open(FILE_MAP_WRITE, m_strAreaName))
        return FALSE;
    return MapView();
}

BOOL CZrExchange::Create(const char* pszExeName)
{
    Release();
    MakeAreaName(pszExeName);
    if (!m_mapping.Create(INVALID_HANDLE_VALUE, kExchangeAreaSize, m_strAreaName, false) ||
        !MapView())
        return FALSE;
    CSlotAccess access(*this);
    // With nInUse at 0, SlotFits refuses each slot until it is filled in.
    std::memset(m_pSlots, 0, kExchangeAreaSize);
    return TRUE;
}

BOOL CZrExchange::MapView()
{
    // Open maps the area already; a second view would leak the first.
    if (m_pSlots)
        return TRUE;
    m_pSlots = static_cast<ExchangeSlot*>(m_mapping.MapView(FILE_MAP_WRITE));
    if (!m_pSlots) {
        // A mapping without a view is of no use to anyone: stay closed.
        Release();
        return FALSE;
    }
    // Named after the area, so all processes using it share one mutex. Without a mutex LockSlots
    // does nothing.
    if (!m_bWin32s)
        m_pMutex = std::make_unique<CMutex>(FALSE, m_strAreaName + "MUX");
    return TRUE;
}

void CZrExchange::Close()
{
    Release();
}

void CZrExchange::Release()
{
    m_mapping.Close();
    // The lock refers to the mutex and must go before it.
    m_pLock.reset();
    m_pMutex.reset();
    m_pSlots = nullptr;
    m_nCursor = -1;
}

void CZrExchange::LockSlots()
{
    if (!m_pMutex)
        return;
    m_pLock = std::make_unique<CSingleLock>(m_pMutex.get(), FALSE);
    m_pLock->Lock(INFINITE);
}

void CZrExchange::UnlockSlots()
{
    if (!m_pLock)
        return;
    m_pLock->Unlock();
    m_pLock.reset();
}

// The window test skips slots whose host window no longer exists. A null m_hWndFilter accepts any
// host.
bool CZrExchange::SlotFits(const ExchangeSlot& slot) const
{
    HWND hHost = static_cast<HWND>(ULongToHandle(slot.hHostWnd));
    return slot.nInUse != 0 && ::IsWindow(hHost) && (!m_hWndFilter || m_hWndFilter == hHost) &&
           SlotFieldText(slot.szSlotName, sizeof(slot.szSlotName)) == m_strSlotName;
}

// Returns the next fitting slot and leaves the cursor behind it. If slots 2 and 5 fit and the
// cursor is 0, the calls give 2, 5 and then -1; the cursor is then -1 too and must be set again
// before a new search.
int CZrExchange::SearchNextSlot()
{
    if (!m_pSlots) {
        m_nCursor = -1;
        return -1;
    }
    CSlotAccess access(*this);
    while (m_nCursor >= 0 && m_nCursor < kExchangeSlotCount) {
        bool fits = SlotFits(m_pSlots[m_nCursor]);
        ++m_nCursor;
        if (fits)
            return m_nCursor - 1;
    }
    m_nCursor = -1;
    return -1;
}

CString CZrExchange::GetSlotDescription(int nSlot)
{
    if (!IsSlot(nSlot))
        return CString();
    CSlotAccess access(*this);
    const ExchangeSlot& slot = m_pSlots[nSlot];
    return SlotFieldText(slot.szDescription, sizeof(slot.szDescription));
}
