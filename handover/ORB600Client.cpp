/*
 * Turns exchange statuses into messages and answers the choice of slot with the stored index.
 * ReportError takes its text from ErrorText and passes it to the virtual ShowMessage, so a derived
 * client can redirect it.
 */
#include "ORB600Client.h"

#include "framework/WinApp.h"
#include "res/resource.h"

namespace {

const int kLastHostText = IDS_HOST_ERROR_LAST - IDS_HOST_ERROR; // 13

} // namespace

CString CORB600Client::ErrorText(ZrExchangeStatus status)
{
    CString text;
    switch (status) {
    case ZrExchangeStatus::Ok:
    case ZrExchangeStatus::Declined:
        break;
    case ZrExchangeStatus::NoHost:
    case ZrExchangeStatus::HostGone:
        text = AfxLoadString(IDS_NO_CONNECTION);
        break;
    default: {
        const int nCode = static_cast<int>(status);
        CString insert;
        // Codes 1 to 13 look for their own string after IDS_HOST_ERROR: a 5 here loads
        // IDS_HOST_ERROR + 5, while 14 leaves the insert empty.
        if (nCode > 0 && nCode <= kLastHostText)
            insert = AfxLoadString(IDS_HOST_ERROR + static_cast<UINT>(nCode)); // empty when absent
        AfxFormatString1(text, IDS_HOST_ERROR, insert);
        break;
    }
    }
    return text;
}

void CORB600Client::ReportError(ZrExchangeStatus status)
{
    CString text = ErrorText(status);
    if (!text.IsEmpty())
        ShowMessage(text);
}

void CORB600Client::ShowMessage(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

int CORB600Client::ChooseSlot(int, const std::vector<CString>&)
{
    return m_nHostInstance;
}
