#include "ZrReadAhead.h"

#include <algorithm>
#include <cassert>
#include <system_error>

CZrReadAhead::CZrReadAhead(std::vector<uint64_t> arrEstimates, ReadFn read, unsigned nWorkers,
                           const CZrLookAhead& limits)
    : m_arrEstimates(std::move(arrEstimates)), m_read(std::move(read)), m_limits(limits),
      m_arrHeld(m_arrEstimates.size()), m_arrReady(m_arrEstimates.size()),
      m_arrErrors(m_arrEstimates.size())
{
    nWorkers = static_cast<unsigned>(std::min<size_t>(nWorkers, m_arrEstimates.size()));
    // Fewer threads than asked for still read everything; none reads in turn.
    try {
        m_arrWorkers.reserve(nWorkers);
        for (unsigned i = 0; i < nWorkers; ++i)
            m_arrWorkers.emplace_back(&CZrReadAhead::Work, this);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

CZrReadAhead::~CZrReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cvRoom.notify_all();
    for (std::thread& worker : m_arrWorkers)
        worker.join();
}

void CZrReadAhead::Take(size_t nIndex)
{
    assert(nIndex == m_nTaken && nIndex < m_arrEstimates.size());
    if (m_arrWorkers.empty()) {
        m_read(nIndex);
        m_nTaken = nIndex + 1;
        return;
    }
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvReady.wait(lock, [&] { return m_arrReady[nIndex] != 0; });
        m_arrHeld[nIndex] = 0;
        m_nTaken = nIndex + 1;
        error = m_arrErrors[nIndex];
    }
    m_cvRoom.notify_all();
    if (error)
        std::rethrow_exception(error);
}

bool CZrReadAhead::MayReadNext() const
{
    // The item whose turn it is is read whatever it holds, as in turn.
    if (m_nNext == m_nTaken)
        return true;
    if (m_nNext - m_nTaken > m_limits.nItems)
        return false;
    uint64_t nAhead = m_arrEstimates[m_nNext];
    for (size_t i = m_nTaken + 1; i < m_nNext; ++i)
        nAhead += m_arrHeld[i];
    return nAhead <= m_limits.nBytes;
}

void CZrReadAhead::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvRoom.wait(lock,
                      [&] { return m_bStop || m_nNext == m_arrEstimates.size() || MayReadNext(); });
        if (m_bStop || m_nNext == m_arrEstimates.size())
            return;
        const size_t nIndex = m_nNext++;
        m_arrHeld[nIndex] = m_arrEstimates[nIndex];
        lock.unlock();

        uint64_t nHeld = 0;
        std::exception_ptr error;
        try {
            nHeld = m_read(nIndex);
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        // Less held than estimated, or a stop, may let another worker go on;
        // waking it for nothing costs a round trip to the server under Wine.
        const bool bWakeWorkers = nHeld < m_arrHeld[nIndex] || error;
        m_arrHeld[nIndex] = nHeld;
        m_arrErrors[nIndex] = error;
        m_arrReady[nIndex] = 1;
        // The taker ends at this item: what comes after it is never taken.
        if (error)
            m_bStop = true;
        if (nIndex == m_nTaken)
            m_cvReady.notify_one();
        if (bWakeWorkers)
            m_cvRoom.notify_all();
    }
}
