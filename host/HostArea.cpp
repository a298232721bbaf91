/*
 * Writes and reads single slots of the exchange area, holding a CSlotAccess throughout.
 */
#include "HostArea.h"

#include "framework/FixedText.h"

void CQaxHostArea::OfferSlot(int nSlot, const char* pszName, const char* pszDescription,
                             HWND hHostWnd)
{
    if (!IsSlot(nSlot))
        return;
    CSlotAccess access(*this);
    ExchangeSlot& slot = m_pSlots[nSlot];
    slot.nInUse = 1;
    slot.hHostWnd = HandleToULong(hHostWnd);
    // Tag and client name are cleared, so a newly offered slot shows nothing of an earlier client.
    slot.nClientTag = 0;
    CopyFixedText(slot.szSlotName, pszName);
    CopyFixedText(slot.szDescription, pszDescription);
    CopyFixedText(slot.szClientName, "");
}

CQaxHostArea::CClientInfo CQaxHostArea::ReadClient(int nSlot)
{
    // An index that IsSlot refuses returns these defaults: tag 0 and an empty name.
    CClientInfo info;
    if (!IsSlot(nSlot))
        return info;
    CSlotAccess access(*this);
    const ExchangeSlot& slot = m_pSlots[nSlot];
    info.dwTag = slot.nClientTag;
    info.strName = SlotFieldText(slot.szClientName, sizeof(slot.szClientName));
    return info;
}
