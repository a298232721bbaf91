// CZrReadAhead: the items of a list read on worker threads ahead of the one
// thread that takes them, in list order. How far the workers may get ahead
// of the item whose turn it is is bounded by a count of items and by the
// bytes those items hold, so a consumer that waits (a message box) costs at
// most that much memory besides what reading in turn would hold.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct CZrLookAhead {
    size_t nItems = 8;              // read or being read past the item whose turn it is
    uint64_t nBytes = 256ull << 20; // held by those items
};

class CZrReadAhead {
public:
    // Reads item nIndex into storage of the caller's and returns the bytes it
    // holds there until taken. Called once per item, on a worker or, without
    // workers, on the taking thread. What it throws is rethrown by Take.
    using ReadFn = std::function<uint64_t(size_t nIndex)>;

    // arrEstimates holds, per item, the bytes it is expected to hold, known
    // before it is read; it counts against the bound until the item is read.
    // Starts up to nWorkers threads; with none, or when the system gives
    // none, each item is read by Take on the taking thread.
    CZrReadAhead(std::vector<uint64_t> arrEstimates, ReadFn read, unsigned nWorkers,
                 const CZrLookAhead& limits);
    // Lets every worker finish the item it is reading, then waits for it to
    // end; what was read and not taken stays in the caller's storage.
    ~CZrReadAhead();
    CZrReadAhead(const CZrReadAhead&) = delete;
    CZrReadAhead& operator=(const CZrReadAhead&) = delete;

    // Waits until the item is read; from then on it is the caller's and no
    // longer counts against the bound. Items are taken in order, each once.
    // Rethrows what reading it threw; after that nothing more is read.
    void Take(size_t nIndex);

    unsigned GetWorkerCount() const { return static_cast<unsigned>(m_arrWorkers.size()); }

private:
    void Work();
    // Under m_mutex.
    bool MayReadNext() const;

    const std::vector<uint64_t> m_arrEstimates;
    const ReadFn m_read;
    const CZrLookAhead m_limits;

    std::mutex m_mutex;                // guards everything below but the threads
    std::condition_variable m_cvRoom;  // workers wait for room to read ahead
    std::condition_variable m_cvReady; // the taking thread waits for its item
    size_t m_nNext = 0;                // the next item to read
    size_t m_nTaken = 0;               // the items before it are the caller's
    std::vector<uint64_t> m_arrHeld;   // of each item read or being read, not taken
    std::vector<char> m_arrReady;
    std::vector<std::exception_ptr> m_arrErrors;
    bool m_bStop = false;

    std::vector<std::thread> m_arrWorkers;
};
