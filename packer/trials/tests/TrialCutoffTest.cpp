/*
 * Checks a shared minimum that trials offer their costs to. The largest qint64 in the cell reads
 * as no value yet, and without a cell offers are dropped.
 */
#include "TrialCutoff.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using namespace Polyvane;

namespace {

TEST(TrialCutoff, withoutCellNothingIsKnownOrKept)
{
    const TrialCutoff cutoff;
    EXPECT_FALSE(cutoff.value());
    cutoff.offer(5);
    EXPECT_FALSE(cutoff.value());
}

TEST(TrialCutoff, offerKeepsTheMinimum)
{
    std::atomic<qint64> best{std::numeric_limits<qint64>::max()};
    const TrialCutoff cutoff{&best, nullptr};
    EXPECT_FALSE(cutoff.value());
    cutoff.offer(100);
    EXPECT_EQ(cutoff.value(), 100);
    cutoff.offer(200);
    EXPECT_EQ(cutoff.value(), 100);
    cutoff.offer(100);
    cutoff.offer(40);
    EXPECT_EQ(cutoff.value(), 40);
}

TEST(TrialCutoff, concurrentOffersEndAtTheSmallest)
{
    std::atomic<qint64> best{std::numeric_limits<qint64>::max()};
    const TrialCutoff cutoff{&best, nullptr};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&cutoff, t] {
            // Values fall within each thread and differ between threads, so updates keep
            // competing. The smallest is 1 * 8 + 0 = 8, and a lost update could leave a larger
            // one.
            for (int i = 1000; i > 0; --i)
                cutoff.offer(qint64(i) * 8 + t);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cutoff.value(), 8);
}

} // namespace
