#include "AbortException.h"
#include "AbortJob.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(AbortJob, stateTransitions)
{
    AbortJob job;
    EXPECT_EQ(job.isAborted(), 0);
    EXPECT_EQ(job.abort(), 0);
    EXPECT_EQ(job.isAborted(), 1);
    EXPECT_EQ(job.abort(), 1);
    EXPECT_EQ(job.isAborted(), 1);
    job.finish();
    EXPECT_EQ(job.isAborted(), 2);
    EXPECT_EQ(job.abort(), 2);
    EXPECT_EQ(job.isAborted(), 2);
}

TEST(AbortJob, exactlyOneConcurrentAbortWins)
{
    for (int round = 0; round < 50; ++round) {
        AbortJob job;
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                if (job.abort() == 0)
                    ++winners;
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(winners.load(), 1);
    }
}

TEST(AbortJob, throwIfAbortedStopsOnAnyNonZeroState)
{
    EXPECT_NO_THROW(AbortJob::throwIfAborted(nullptr));
    AbortJob job;
    EXPECT_NO_THROW(AbortJob::throwIfAborted(&job));
    job.finish();
    EXPECT_THROW(AbortJob::throwIfAborted(&job), AbortException);
}

} // namespace
