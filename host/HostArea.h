// The stand-in host's side of the exchange area: offers slots and reads what
// clients wrote into them, each under the area's mutex.
#pragma once

#include "exchange/ZrExchange.h"

class CQaxHostArea : public CZrExchange {
public:
    void OfferSlot(int nSlot, const char* pszName, const char* pszDescription, HWND hHostWnd);

    struct CClientInfo {
        DWORD dwTag = 0;
        CString strName;
    };
    CClientInfo ReadClient(int nSlot);
};
