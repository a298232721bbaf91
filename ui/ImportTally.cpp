/*
 * Counts each outcome through Add and turns the counts into one result line, appending a sentence
 * only for a count that is not zero.
 */
#include "ImportTally.h"

#include "framework/WinApp.h"
#include "res/resource.h"

#include <string>

void CImportTally::Add(const CMeasurementOutcome& outcome)
{
    ++m_nDone;
    if (outcome.result == ORB600ImportResult::Imported) {
        ++m_nHandedOver;
        if (outcome.bWithRaw)
            ++m_nWithRaw;
        return;
    }
    // A measurement that ended the run counts as failed and as done, so it is not among those left
    // out.
    ++m_nFailed;
    if (outcome.result == ORB600ImportResult::RunEnded)
        m_bEndedAtError = true;
}

CString CImportTally::Format() const
{
    if (!m_bAttached)
        return AfxLoadString(IDS_RESULT_NOT_CONNECTED);
    const std::string handedOver = std::to_string(m_nHandedOver);
    const std::string toImport = std::to_string(m_nToImport);
    const std::string withRaw = std::to_string(m_nWithRaw);
    const char* inserts[] = {handedOver.c_str(), toImport.c_str(), withRaw.c_str()};
    CString strLine;
    AfxFormatStrings(strLine, IDS_RESULT_HANDED_OVER, inserts, 3);
    CString strPart;
    if (m_nFailed) {
        AfxFormatString1(strPart, IDS_RESULT_FAILED, std::to_string(m_nFailed).c_str());
        strLine += " " + strPart;
    }
    // With 10 to import, 6 handed over and 1 failed, 7 are done and 3 left out; m_bEndedAtError
    // only picks the wording.
    if (GetLeftOut()) {
        const UINT nID = m_bEndedAtError ? IDS_RESULT_ENDED : IDS_RESULT_STOPPED;
        AfxFormatString1(strPart, nID, std::to_string(GetLeftOut()).c_str());
        strLine += " " + strPart;
    }
    if (m_nNotListed) {
        AfxFormatString1(strPart, IDS_RESULT_NOT_LISTED, std::to_string(m_nNotListed).c_str());
        strLine += " " + strPart;
    }
    return strLine;
}
