/*
 * Narrows the ticked records to those a run may take, with at most one message box per function.
 * ChooseRecordsToImport and ChooseRecordsStillListed return the records to go on with, and an
 * empty vector means there is nothing to import. ConfirmRawSignalsGone takes only counts, such as
 * the size of the arrRawGone list that ChooseRecordsStillListed fills.
 */
#include "ImportQuestions.h"

#include "meas/ZrDateTime.h"
#include "res/resource.h"

#include <algorithm>
#include <string>

std::vector<int> ChooseRecordsToImport(const CORB600FileListCtrl& list,
                                       const std::vector<int>& arrTicked)
{
    // HandedOverAt answers 0 for a record never handed over, so nLatest stays 0 when every ticked
    // record is new, and no box is shown.
    std::vector<int> arrNew;
    int64_t nLatest = 0;
    for (int nRecord : arrTicked) {
        const int64_t nHandedOver = list.HandedOverAt(nRecord);
        if (nHandedOver == 0)
            arrNew.push_back(nRecord);
        nLatest = std::max(nLatest, nHandedOver);
    }
    if (nLatest == 0)
        return arrTicked;

    // With 5 ticked and 2 of them new, the box gets 3, 5, the latest time and 2.
    const std::string strBefore = std::to_string(arrTicked.size() - arrNew.size());
    const std::string strTicked = std::to_string(arrTicked.size());
    const std::string strNew = std::to_string(arrNew.size());
    const CString strWhen = FormatDateTime(nLatest);
    const char* const args[] = {strBefore.c_str(), strTicked.c_str(), strWhen, strNew.c_str()};
    CString strText;
    // With nothing new, "only the new ones" would equal cancelling, so this box has just Yes and
    // No.
    if (arrNew.empty()) {
        AfxFormatStrings(strText, IDS_IMPORT_ALL_AGAIN, args, 4);
        return AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) == IDYES ? arrTicked
                                                                           : std::vector<int>();
    }
    AfxFormatStrings(strText, IDS_IMPORT_AGAIN, args, 4);
    switch (AfxMessageBox(strText, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return arrTicked;
    case IDNO:
        return arrNew;
    // Cancel, and also a box that could not be shown, imports nothing.
    default:
        return {};
    }
}

std::vector<int> ChooseRecordsStillListed(const CORB600Folder& folder,
                                          const std::vector<int>& arrRecords,
                                          std::vector<int>& arrLeftOut,
                                          std::vector<int>& arrRawGone)
{
    std::vector<int> arrStill;
    arrLeftOut.clear();
    arrRawGone.clear();
    for (int nRecord : arrRecords) {
        const CORB600Json* pRecord = folder.GetRecord(nRecord);
        CString strRawPath;
        // The null test must come first, since CheckFiles takes the record by reference.
        if (!pRecord ||
            folder.CheckFiles(*pRecord, false, strRawPath) != ORB600FileCheck::Unchanged) {
            arrLeftOut.push_back(nRecord);
            continue;
        }
        arrStill.push_back(nRecord);
        // Found at listing time but without a path now: the raw file went. The record stays in
        // arrStill as well, so the two lists overlap.
        if (pRecord->m_rawState == ORB600RawState::Found && strRawPath.IsEmpty())
            arrRawGone.push_back(nRecord);
    }
    if (arrLeftOut.empty())
        return arrStill;
    const std::string strLeftOut = std::to_string(arrLeftOut.size());
    const std::string strCount = std::to_string(arrRecords.size());
    const std::string strStill = std::to_string(arrStill.size());
    const char* const args[] = {strLeftOut.c_str(), strCount.c_str(), strStill.c_str()};
    CString strText;
    if (arrStill.empty()) {
        AfxFormatStrings(strText, IDS_NONE_STILL_LISTED, args, 3);
        AfxMessageBox(strText, MB_ICONWARNING);
        // Both output lists stay filled here and after a No, so the caller can still tell what was
        // left out.
        return {};
    }
    AfxFormatStrings(strText, IDS_SOME_NO_LONGER_LISTED, args, 3);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return {};
    return arrStill;
}

bool ConfirmRawSignalsGone(size_t nGone, size_t nToImport)
{
    if (nGone == 0)
        return true;
    const std::string strGone = std::to_string(nGone);
    const std::string strCount = std::to_string(nToImport);
    CString strText;
    AfxFormatString2(strText, IDS_RAW_GONE, strGone.c_str(), strCount.c_str());
    return AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
