// The import run that the dialog and the inspector share: one connection to
// the host of this program's folder, the measurements handed over one after
// the other in the order given, and the connection closed again.
#pragma once

#include "HandOver.h"
#include "HandOverRecord.h"
#include "exchange/ZrExchangeClient.h"
#include "meas/ORB600Folder.h"

#include <vector>

// What became of one measurement of a run.
struct CMeasurementOutcome {
    int nRecord = -1; // its index in the folder
    ORB600ImportResult result = ORB600ImportResult::NotHandedOver;
    int64_t nHandedOver = 0; // when the host acknowledged it (Imported), else 0
    // The raw signal file that the scan found was not there any more: the
    // measurement went without it.
    bool bRawGone = false;
    bool bWithRaw = false; // handed over with its raw signal
};

// What a run tells its caller as it goes: the dialog shows it with its
// progress bar and message boxes, the inspector prints lines.
class IImportReporter : public IConvertProgress {
public:
    // Once attached, before the first measurement.
    virtual void OnAttached() {}
    // The rows of the measurement being converted.
    void Start(uint32_t) override {}
    void Step() override {}
    // Every message of the run, in the current language.
    virtual void ShowMessage(const CString& strText) = 0;
    // After each measurement, once its messages are shown.
    virtual void OnMeasurementDone(const CORB600Json&, const CMeasurementOutcome&) {}
    // Asked before each measurement, and while one waits for another tool's
    // hand-over: true ends the run there, with nothing half handed over and
    // the host detached as after the last one.
    virtual bool IsStopRequested() { return false; }
};

struct CORB600ImportRequest {
    BOOL bImportRaw = TRUE;    // FALSE keeps every raw signal back
    HWND hClientWnd = nullptr; // written into the slot as the client's tag
    int nHostInstance = -1;    // which host, when several offer a slot
    // How long each measurement waits while another tool of the user hands
    // one over; past it the measurement is not handed over, and told.
    DWORD dwTurnWaitMs = CHandOverWait::kDefaultLimitMs;
    // Where each measurement the host acknowledged is recorded; null for
    // nowhere. Its problem, when it meets one, is told once per run.
    CHandOverRecord* pHandOvers = nullptr;
};

// Why a measurement whose files no longer match the listing is not handed
// over, in the current language.
CString FileCheckMessage(ORB600FileCheck check, const CORB600Json& record);

// Hands the records of the folder at those indexes to the host, in that
// order, up to the first whose conversion ends the run; raw files are found
// again in that folder. Returns Ok when the run took place, each converted measurement's
// result going to the reporter; otherwise the status that kept it from
// attaching, whose message (none for Declined) the reporter was given. A
// refused slot is released.
ZrExchangeStatus ImportMeasurements(const CORB600ImportRequest& request,
                                    const CORB600Folder& folder, const std::vector<int>& arrRecords,
                                    IImportReporter& reporter);
