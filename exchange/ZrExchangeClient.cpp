/*
 * Finds a host's slot in the shared table, tags it for this client and then talks to the host
 * through synchronous window messages. Attach sets m_nSlot and m_hServerWnd, SendHostCommand uses
 * both, and Detach resets them. The mutex is held here only for short accesses to a slot, not
 * while a message is out.
 */
#include "ZrExchangeClient.h"

#include "framework/FixedText.h"

#include <cstring>

CZrExchangeClient::~CZrExchangeClient()
{
    Detach();
}

ZrExchangeStatus CZrExchangeClient::Attach(const char* pszSlotName, const char* pszClientName,
                                           DWORD nClientTag)
{
    m_nCursor = 0;
    m_hWndFilter = nullptr;
    m_strSlotName = pszSlotName;

    std::vector<int> slots;
    std::vector<CString> descriptions;
    for (int nSlot = SearchNextSlot(); nSlot >= 0; nSlot = SearchNextSlot()) {
        slots.push_back(nSlot);
        descriptions.push_back(GetSlotDescription(nSlot));
    }
    if (slots.empty()) {
        CZrExchange::Close();
        return ZrExchangeStatus::NoHost;
    }

    size_t nChosen = 0;
    // A single fitting slot is taken without asking.
    if (slots.size() > 1) {
        int nAnswer = ChooseSlot(static_cast<int>(slots.size()), descriptions);
        // An answer past the list is no choice either.
        if (nAnswer < 0 || static_cast<size_t>(nAnswer) >= slots.size()) {
            Close();
            return ZrExchangeStatus::Declined;
        }
        nChosen = static_cast<size_t>(nAnswer);
    }
    m_nSlot = slots[nChosen];

    {
        // The block ends before HOSTCMD_ATTACH goes out. SendMessage waits for the host, so a host
        // that takes the mutex while handling the command would otherwise block both sides.
        CSlotAccess access(*this);
        ExchangeSlot& slot = m_pSlots[m_nSlot];
        slot.nClientTag = nClientTag;
        CopyFixedText(slot.szClientName, pszClientName ? pszClientName : "");
        m_hServerWnd = static_cast<HWND>(ULongToHandle(slot.hHostWnd));
    }

    ZrExchangeStatus status = SendHostCommand(HOSTCMD_ATTACH);
    m_nAttachReply = m_nLastReply;
    return status;
}

ZrExchangeStatus CZrExchangeClient::SendHostCommand(int nCode)
{
    if (!::IsWindow(m_hServerWnd)) {
        m_nLastReply = 0;
        return ZrExchangeStatus::HostGone;
    }
    LRESULT result = ::SendMessageA(m_hServerWnd, UWM_HOST_COMMAND, static_cast<WPARAM>(nCode),
                                    static_cast<LPARAM>(m_nSlot));
    // The reply is a 32-bit word: status in the low byte, a signed value above.
    int32_t nReply = static_cast<int32_t>(static_cast<uint32_t>(result));
    // The shift keeps the sign: a reply of 0xFFFFFE00 gives the value -2 and status 0.
    m_nLastReply = nReply >> 8;
    return static_cast<ZrExchangeStatus>(nReply & 0xFF);
}

void CZrExchangeClient::Detach()
{
    // m_nSlot is -1 before an attach and after a detach, so the destructor's call sends nothing
    // then.
    if (m_nSlot < 0)
        return;
    SendHostCommand(HOSTCMD_DETACH);
    if (IsSlot(m_nSlot)) {
        CSlotAccess access(*this);
        m_pSlots[m_nSlot].nClientTag = 0;
    }
    m_nSlot = -1;
    m_hServerWnd = nullptr;
}
