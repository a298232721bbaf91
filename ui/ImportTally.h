// CImportTally: what one run did, counted as it goes, and the line that
// says so under the dialog's buttons once the run has ended.
#pragma once

#include "handover/ImportRun.h"

#include <cstddef>

class CImportTally {
public:
    // nNotListed: left out before the run, their files no longer as listed.
    CImportTally(size_t nToImport, size_t nNotListed)
        : m_nToImport(nToImport), m_nNotListed(nNotListed)
    {
    }

    void Add(const CMeasurementOutcome& outcome);
    // What attaching gave: anything but Ok converted nothing.
    void SetAttachStatus(ZrExchangeStatus status) { m_bAttached = status == ZrExchangeStatus::Ok; }

    size_t GetHandedOver() const { return m_nHandedOver; }
    size_t GetFailed() const { return m_nFailed; }
    // Measurements the run never reached: it was stopped, or ended at an error.
    size_t GetLeftOut() const { return m_nToImport - m_nDone; }

    // The result line, in the current language.
    CString Format() const;

private:
    const size_t m_nToImport;
    const size_t m_nNotListed;
    size_t m_nDone = 0;
    size_t m_nHandedOver = 0; // acknowledged by the host
    size_t m_nWithRaw = 0;
    size_t m_nFailed = 0;
    bool m_bEndedAtError = false; // a conversion that ended the run
    bool m_bAttached = true;
};
