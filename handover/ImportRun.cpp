/*
 * Attaches to the host once, then takes the chosen records in order through a file check, the
 * conversion and the record of hand-overs. Messages of the client and of these steps go to one
 * reporter, which is also asked whether to stop, both between measurements and during the wait for
 * a turn. The returned status tells only whether attaching succeeded; what became of a measurement
 * reaches the caller through OnMeasurementDone.
 */
#include "ImportRun.h"

#include "HandOverNames.h"
#include "ORB600Client.h"
#include "framework/WinApp.h"
#include "res/resource.h"

#include <ctime>

namespace {

// Shows the client's messages through the reporter.
class CReportingClient : public CORB600Client {
public:
    CReportingClient(int nHostInstance, IImportReporter& reporter)
        : CORB600Client(nHostInstance), m_reporter(reporter)
    {
    }
    void ShowMessage(const CString& strText) override { m_reporter.ShowMessage(strText); }

private:
    IImportReporter& m_reporter; // not owned
};

} // namespace

CString FileCheckMessage(ORB600FileCheck check, const CORB600Json& record)
{
    // Also the text for any value not tested below, Unchanged included, so the caller must rule
    // that one out first.
    UINT nID = IDS_CHANGED_SINCE_LISTED;
    if (check == ORB600FileCheck::Gone)
        nID = IDS_GONE_SINCE_LISTED;
    else if (check == ORB600FileCheck::RawChanged)
        nID = IDS_RAW_CHANGED_SINCE_LISTED;
    CString strText;
    AfxFormatString1(strText, nID, record.m_strFileName);
    return strText;
}

ZrExchangeStatus ImportMeasurements(const CORB600ImportRequest& request,
                                    const CORB600Folder& folder, const std::vector<int>& arrRecords,
                                    IImportReporter& reporter)
{
    // Detaches and closes when it goes, whichever way the run ends.
    CReportingClient client(request.nHostInstance, reporter);
    const CString exeName = AfxGetModuleBaseName();
    // Stays NoHost when Open or MapView fails, as Attach is then not called.
    ZrExchangeStatus status = ZrExchangeStatus::NoHost;
    if (client.Open(exeName) && client.MapView())
        status = client.Attach(kORB600ClientName, exeName, HandleToULong(request.hClientWnd));
    if (status != ZrExchangeStatus::Ok) {
        client.ReportError(status);
        return status;
    }

    reporter.OnAttached();
    bool bRecordProblemTold = false;
    CHandOverWait wait;
    wait.dwLimitMs = request.dwTurnWaitMs;
    wait.stopRequested = [&reporter] { return reporter.IsStopRequested(); };
    for (int nRecord : arrRecords) {
        const CORB600Json* pRecord = folder.GetRecord(nRecord);
        if (!pRecord)
            continue;
        if (reporter.IsStopRequested())
            break;
        CMeasurementOutcome outcome;
        outcome.nRecord = nRecord;
        // What lies at its paths now may not be what was listed: another
        // meter under the same drive letter, a file written since.
        CString strRawPath;
        const ORB600FileCheck check = folder.CheckFiles(*pRecord, true, strRawPath);
        if (check != ORB600FileCheck::Unchanged) {
            reporter.ShowMessage(FileCheckMessage(check, *pRecord));
            reporter.OnMeasurementDone(*pRecord, outcome);
            continue;
        }
        // An empty path makes the hand-over skip the signal and leave its size out of the disk
        // space it asks for.
        if (!request.bImportRaw)
            strRawPath.Empty();
        // The signal was wanted and found, but the check gave no path: the measurement still goes
        // over without it, and the outcome says so.
        outcome.bRawGone = request.bImportRaw && pRecord->m_rawState == ORB600RawState::Found &&
                           strRawPath.IsEmpty();
        outcome.result = ConvertMeasurement(client, *pRecord, &reporter, strRawPath, wait);
        if (outcome.result == ORB600ImportResult::Imported) {
            outcome.bWithRaw = !strRawPath.IsEmpty();
            outcome.nHandedOver = static_cast<int64_t>(std::time(nullptr));
            // A mark that cannot be written leaves the result Imported. The problem is taken at
            // each failure, but shown at most once a run.
            if (request.pHandOvers && !request.pHandOvers->Add(*pRecord, outcome.nHandedOver)) {
                const CString strProblem = request.pHandOvers->TakeProblem();
                if (!bRecordProblemTold && !strProblem.IsEmpty())
                    reporter.ShowMessage(strProblem);
                bRecordProblemTold = true;
            }
        }
        reporter.OnMeasurementDone(*pRecord, outcome);
        // After HostError or NotHandedOver the next record still gets its try. A stop during the
        // wait comes back as NotHandedOver, and the check at the top of the loop then ends the
        // run.
        if (outcome.result == ORB600ImportResult::RunEnded)
            break;
    }
    client.Detach();
    client.Close();
    return ZrExchangeStatus::Ok;
}
