/*
 * Turns exchange result codes into messages and picks the slot by host instance. An empty text
 * from ErrorText means there is nothing to show, as for EXCHANGE_OK and EXCHANGE_DECLINED.
 */
#include "ORB600Client.h"

#include "framework/WinApp.h"
#include "res/resource.h"

namespace {

const int kLastHostText = IDS_HOST_ERROR_LAST - IDS_HOST_ERROR; // 13

} // namespace

CString CORB600Client::ErrorText(int nCode)
{
    CString text;
    switch (nCode) {
    case EXCHANGE_OK:
    case EXCHANGE_DECLINED:
        break;
    case EXCHANGE_NO_HOST:
    case EXCHANGE_HOST_GONE:
        text = AfxLoadString(IDS_NO_CONNECTION);
        break;
    default: {
        CString insert;
        // Codes 1 to 13 select the strings behind IDS_HOST_ERROR; other codes give the general
        // message with an empty insert.
        if (nCode > 0 && nCode <= kLastHostText)
            insert = AfxLoadString(IDS_HOST_ERROR + static_cast<UINT>(nCode)); // empty when absent
        AfxFormatString1(text, IDS_HOST_ERROR, insert);
        break;
    }
    }
    return text;
}

void CORB600Client::ReportError(int nCode)
{
    CString text = ErrorText(nCode);
    if (!text.IsEmpty())
        ShowMessage(text);
}

void CORB600Client::ShowMessage(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int CORB600Client::ChooseSlot(int, const std::vector<CString>&)
{
    return m_nHostInstance;
}
