// CZrExchangeClient: attaches to one slot of the exchange area, sends host
// commands to the slot's host window and detaches.
#pragma once

#include "ZrExchange.h"

#include <vector>

// Every host command is this one message, sent synchronously:
// wParam = command code, lParam = slot index.
const UINT UWM_HOST_COMMAND = WM_USER + 1;

enum {
    HOSTCMD_FILE_SECOND = 2,
    HOSTCMD_DETACH = 4,
    HOSTCMD_ATTACH = 5,
    HOSTCMD_RAW_AXIS = 20,
    HOSTCMD_FILE_LAST = 22,
    HOSTCMD_FILE_FIRST = 26,
    HOSTCMD_FILE_THIRD = 27,
    HOSTCMD_ABORT = 99,
};

// The outcome of a host command or an attach: one of these, or the host's
// own error status 1 to 252, which is the low byte of its reply.
enum class ZrExchangeStatus : int {
    Ok = 0,
    Declined = 253, // the client chose none of several slots
    NoHost = 254,   // no area, or no fitting slot
    HostGone = 255, // the host window no longer exists
};

class CZrExchangeClient : public CZrExchange {
public:
    CZrExchangeClient() = default;
    ~CZrExchangeClient() override;

    virtual void ReportError(ZrExchangeStatus status) = 0;
    // Position in the list of the slot to take, or negative to give up.
    virtual int ChooseSlot(int nCount, const std::vector<CString>& arrDescriptions) = 0;

    // Requires an open area. 0 when the host accepted; a nonzero status
    // leaves the slot tagged until Detach.
    ZrExchangeStatus Attach(const char* pszSlotName, const char* pszClientName, DWORD nClientTag);
    // The host's status (low byte of the reply), or 255 when its window has gone.
    ZrExchangeStatus SendHostCommand(int nCode);
    void Detach();

    int m_nSlot = -1;
    int m_nLastReply = 0; // upper 24 bits of the latest reply, signed
    int m_nAttachReply = 0;
    HWND m_hServerWnd = nullptr;
};
