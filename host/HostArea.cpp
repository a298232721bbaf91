#include "HostArea.h"

#include <cstring>

namespace {

void CopyField(char* pField, size_t nSize, const char* pszText)
{
    std::memset(pField, 0, nSize);
    std::strncpy(pField, pszText, nSize - 1);
}

} // namespace

void CQaxHostArea::OfferSlot(int nSlot, const char* pszName, const char* pszDescription,
                             HWND hHostWnd)
{
    if (!IsSlot(nSlot))
        return;
    CSlotAccess access(*this);
    ExchangeSlot& slot = m_pSlots[nSlot];
    slot.nInUse = 1;
    slot.hHostWnd = HandleToULong(hHostWnd);
    slot.nClientTag = 0;
    CopyField(slot.szSlotName, sizeof(slot.szSlotName), pszName);
    CopyField(slot.szDescription, sizeof(slot.szDescription), pszDescription);
    CopyField(slot.szClientName, sizeof(slot.szClientName), "");
}

CQaxHostArea::CClientInfo CQaxHostArea::ReadClient(int nSlot)
{
    CClientInfo info;
    if (!IsSlot(nSlot))
        return info;
    CSlotAccess access(*this);
    const ExchangeSlot& slot = m_pSlots[nSlot];
    info.dwTag = slot.nClientTag;
    info.strName = SlotFieldText(slot.szClientName, sizeof(slot.szClientName));
    return info;
}
