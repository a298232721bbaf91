// CORB600Client: the import tool's exchange client. Shows host errors in the
// current language and takes the slot the host instance index names.
#pragma once

#include "ZrExchangeClient.h"

class CORB600Client : public CZrExchangeClient {
public:
    void ReportError(int nCode) override;
    int ChooseSlot(int nCount, const std::vector<CString>& descriptions) override;
};
