// The read-ahead on its own: how far the workers get ahead of the taking
// thread, where items are read, what a failed read and an early end leave.
#include "meas/ZrReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// With one worker the frontier is exact: the items started before each take.
// A worker that passes it races the checks, so each case runs many times.
TEST(ZrReadAhead, OneWorkerReadsAheadUpToTheBound)
{
    const struct {
        const char* name;
        std::vector<uint64_t> arrEstimates;
        std::vector<uint64_t> arrHeld; // once read
        CZrLookAhead limits;
        std::vector<size_t> arrStarted; // before taking item 0, 1, ...
    } cases[] = {
        {"count", {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {2, 100}, {3, 4, 5, 6, 6, 6}},
        {"held less than estimated",
         {10, 10, 10, 10, 10, 10},
         {2, 2, 2, 2, 2, 2},
         {100, 15},
         {4, 5, 6, 6, 6, 6}},
        {"held more than estimated",
         {1, 1, 1, 1, 1, 1},
         {8, 8, 8, 8, 8, 8},
         {100, 10},
         {3, 4, 5, 6, 6, 6}},
        // Read only in its turn; nothing after it is read before it.
        {"one item over the bytes",
         {1, 1, 50, 1, 1, 1},
         {1, 1, 50, 1, 1, 1},
         {100, 10},
         {2, 2, 6, 6, 6, 6}},
        {"nothing ahead", {1, 1, 1}, {1, 1, 1}, {0, 100}, {1, 2, 3}},
    };
    for (int round = 0; round < 50; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::mutex mutex;
            std::condition_variable started;
            size_t nStarted = 0;
            size_t nLimit = c.arrStarted[0]; // starts allowed now
            size_t nTooFar = 0;
            CZrReadAhead ahead(
                c.arrEstimates,
                [&](size_t nIndex) {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (nIndex >= nLimit)
                        ++nTooFar;
                    ++nStarted;
                    started.notify_all();
                    return c.arrHeld[nIndex];
                },
                1, c.limits);
            ASSERT_EQ(ahead.GetWorkerCount(), 1u);
            for (size_t i = 0; i < c.arrStarted.size(); ++i) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    nLimit = c.arrStarted[i];
                    EXPECT_TRUE(started.wait_for(lock, std::chrono::seconds(10),
                                                 [&] { return nStarted >= c.arrStarted[i]; }))
                        << "before taking " << i;
                    EXPECT_EQ(nStarted, c.arrStarted[i]) << "before taking " << i;
                    // Taking lets the worker go on; it may not pass the next frontier.
                    if (i + 1 < c.arrStarted.size())
                        nLimit = c.arrStarted[i + 1];
                }
                ahead.Take(i);
            }
            EXPECT_EQ(nTooFar, 0u);
        }
}

// Items are read once each, by the workers alone when there are any, and are
// complete when taken; without workers the taking thread reads them.
TEST(ZrReadAhead, EachItemIsReadOnceAndCompleteWhenTaken)
{
    for (unsigned nWorkers : {0u, 1u, 3u}) {
        SCOPED_TRACE(nWorkers);
        const size_t kItems = 200;
        std::vector<uint64_t> arrValues(kItems, 0);
        std::vector<std::atomic<int>> arrReads(kItems);
        std::atomic<int> nOnTaker{0};
        const std::thread::id taker = std::this_thread::get_id();
        CZrReadAhead ahead(std::vector<uint64_t>(kItems, 1),
                           [&](size_t nIndex) {
                               ++arrReads[nIndex];
                               if (std::this_thread::get_id() == taker)
                                   ++nOnTaker;
                               arrValues[nIndex] = nIndex * nIndex + 1;
                               return uint64_t{1};
                           },
                           nWorkers, {4, 100});
        EXPECT_EQ(ahead.GetWorkerCount(), nWorkers);
        for (size_t i = 0; i < kItems; ++i) {
            ahead.Take(i);
            ASSERT_EQ(arrValues[i], i * i + 1) << i;
        }
        for (size_t i = 0; i < kItems; ++i)
            EXPECT_EQ(arrReads[i], 1) << i;
        EXPECT_EQ(nOnTaker, nWorkers ? 0 : static_cast<int>(kItems));
    }
}

// A failed read is thrown where its item is taken; the items before it are
// taken as usual.
TEST(ZrReadAhead, FailedReadIsThrownByTheTakeOfItsItem)
{
    for (unsigned nWorkers : {0u, 2u}) {
        SCOPED_TRACE(nWorkers);
        std::atomic<size_t> nRead{0};
        CZrReadAhead ahead(std::vector<uint64_t>(10, 1),
                           [&](size_t nIndex) -> uint64_t {
                               if (nIndex == 3)
                                   throw std::runtime_error("item 3");
                               ++nRead;
                               return 1;
                           },
                           nWorkers, {8, 100});
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NO_THROW(ahead.Take(i));
        try {
            ahead.Take(3);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 3");
        }
        EXPECT_GE(nRead, 3u);
    }
}

// Ended after a few items: every read begun is finished before the end
// returns, and no more were begun than the bound lets.
TEST(ZrReadAhead, EndBeforeEverythingIsTakenWaitsForTheReadsBegun)
{
    std::atomic<int> nBegun{0}, nFinished{0};
    {
        CZrReadAhead ahead(std::vector<uint64_t>(100, 1),
                           [&](size_t) {
                               ++nBegun;
                               std::this_thread::sleep_for(std::chrono::milliseconds(2));
                               ++nFinished;
                               return uint64_t{1};
                           },
                           3, {5, 100});
        ahead.Take(0);
        ahead.Take(1);
    }
    EXPECT_EQ(nFinished, nBegun);
    EXPECT_LE(nBegun, 2 + 1 + 5);
}

} // namespace
