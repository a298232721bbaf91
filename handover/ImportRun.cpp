#include "ImportRun.h"

#include "HandOverNames.h"
#include "exchange/ORB600Client.h"
#include "framework/WinApp.h"
#include "meas/FolderScan.h"

namespace {

// Shows the client's messages through the reporter.
class CReportingClient : public CORB600Client {
public:
    CReportingClient(int nHostInstance, IImportReporter& reporter)
        : CORB600Client(nHostInstance), m_reporter(reporter)
    {
    }
    void ShowMessage(const CString& text) override { m_reporter.ShowMessage(text); }

private:
    IImportReporter& m_reporter; // not owned
};

} // namespace

int ImportMeasurements(const CORB600ImportRequest& request,
                       const std::vector<const CORB600Json*>& records, IImportReporter& reporter)
{
    // Detaches and closes when it goes, whichever way the run ends.
    CReportingClient client(request.nHostInstance, reporter);
    const CString exeName = AfxGetModuleBaseName();
    int code = EXCHANGE_NO_HOST;
    if (client.Open(exeName) && client.MapView())
        code = client.Attach(ORB600_CLIENT_NAME, exeName, HandleToULong(request.hClientWnd));
    if (code != EXCHANGE_OK) {
        client.ReportError(code);
        return code;
    }

    reporter.OnAttached();
    for (const CORB600Json* pRecord : records) {
        // Found again: it may have gone since the scan.
        CString strRawPath;
        if (request.bImportRaw && pRecord->m_rawState == ORB600RawState::Found)
            strRawPath = FindRawFile(request.strFolder, pRecord->m_strFileName);
        ORB600ImportResult result = ConvertMeasurement(client, *pRecord, &reporter, strRawPath);
        reporter.OnMeasurementDone(*pRecord, result);
        if (result == ORB600ImportResult::RunEnded)
            break;
    }
    client.Detach();
    client.Close();
    return EXCHANGE_OK;
}
