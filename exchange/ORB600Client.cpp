#include "ORB600Client.h"

#include "framework/WinApp.h"
#include "res/resource.h"

namespace {

const int kLastHostText = IDS_HOST_ERROR_LAST - IDS_HOST_ERROR; // 13

CString ReplaceInsert(const CString& text, const CString& insert)
{
    std::string s = text.str();
    for (size_t pos = s.find("%1"); pos != std::string::npos; pos = s.find("%1", pos)) {
        s.replace(pos, 2, insert.str());
        pos += insert.str().size();
    }
    return CString(s);
}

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
        text.LoadString(IDS_NO_CONNECTION);
        break;
    default: {
        CString insert;
        if (nCode > 0 && nCode <= kLastHostText)
            insert.LoadString(IDS_HOST_ERROR + static_cast<UINT>(nCode)); // empty when absent
        text.LoadString(IDS_HOST_ERROR);
        text = ReplaceInsert(text, insert);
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
