// CORB600Client: the import tool's exchange client. Shows host errors in the
// current language and takes the slot the host instance index names.
#pragma once

#include "exchange/ZrExchangeClient.h"

class CORB600Client : public CZrExchangeClient {
public:
    // The host-instance index from the host's command line; -1 for none.
    explicit CORB600Client(int nHostInstance = -1) : m_nHostInstance(nHostInstance) {}

    void ReportError(ZrExchangeStatus status) override;
    int ChooseSlot(int nCount, const std::vector<CString>& arrDescriptions) override;

    // Every message of a hand-over goes through here: a message box, unless
    // a headless client says it otherwise.
    virtual void ShowMessage(const CString& strText);

    // The text shown for a status; empty when nothing is shown.
    static CString ErrorText(ZrExchangeStatus status);

    int m_nHostInstance;
};
