#include "AbortException.h"
#include "AbortJob.h"
#include "BasicSheetSizeConstraints.h"
#include "Error.h"
#include "ILogListener.h"
#include "PackProblem.h"
#include "PackableSprite.h"
#include "SheetSizePolicy.h"
#include "TestShapes.h"
#include "TestSprite.h"
#include "TrialRunner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <random>

using namespace Polyvane;

namespace {

// Keeps the progress texts in arrival order. Unlike EventLog it takes no lock, so activity must
// not be called from two threads at the same time.
class RecordingListener : public ILogListener
{
public:
    void activity(int level, const QString& text) override
    {
        EXPECT_EQ(level, 3);
        texts.append(text);
    }
    void info(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}

    QStringList texts;
};

// Thread-safe log of trial events for the assertions after a round.
class EventLog
{
public:
    void add(std::size_t value)
    {
        QMutexLocker lock(&m_mutex);
        m_values.push_back(value);
    }
    // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
    std::vector<std::size_t> values() const
    {
        QMutexLocker lock(&m_mutex);
        return m_values;
    }

private:
    // Mutable because the const values() has to lock it too.
    mutable QMutex m_mutex;
    std::vector<std::size_t> m_values;
};

// A budget of 2 to the 50th, so large that memory does not limit the thread count in the tests
// that use it.
const qint64 unlimited = qint64(1) << 50;
const QString outOfMemoryText =
    QStringLiteral("Packing ran out of memory. Reduce the maximum texture size or the shape padding.");

// The order index follows the position in the list, not the width: the entry at index 7 gets order
// 1 whatever its width. Tests that need particular orders overwrite it afterwards. The estimated
// height equals the maximum height, so a test can single out one spec by changing that field.
std::vector<TrialSpec> specsOfWidths(const std::vector<int>& widths, int height = 100)
{
    std::vector<TrialSpec> specs;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        TrialSpec trialSpec;
        trialSpec.width = widths[i];
        trialSpec.maxHeight = height;
        trialSpec.estimatedHeight = height;
        trialSpec.orderIndex = int(i % 6);
        specs.push_back(trialSpec);
    }
    return specs;
}

// Gives scattered widths from 10 to 99, starting 10, 47, 84, 31, 68; several tests pick a trial by
// one of these numbers. As 37 and 90 share no factor, the first 90 widths are distinct. From index
// 90 on, width and order both repeat, because 90 is a multiple of 6, so a longer list contains
// equal specs.
std::vector<TrialSpec> manySpecs(int count)
{
    std::vector<int> widths;
    for (int i = 0; i < count; ++i)
        widths.push_back(10 + (i * 37) % 90);
    return specsOfWidths(widths);
}

PackProblem problemOfArea(double area)
{
    PackProblem problem;
    problem.maxWidth = 1000;
    problem.maxHeight = 1000;
    problem.totalArea = area;
    return problem;
}

// Marks a result with the spec it came from: usedWidth carries the width and usedHeight the order
// index, not a height. Assertions can then tell whose result they were given.
PackTrialResult resultOfWidth(const TrialSpec& trialSpec)
{
    PackTrialResult result;
    result.usedWidth = trialSpec.width;
    result.usedHeight = trialSpec.orderIndex;
    return result;
}

// A problem of small squares, for trial functions that only say how many of them a trial placed.
struct SquaresProblem
{
    explicit SquaresProblem(int count)
    {
        // Each 4 x 4 square adds 16 to the area. The problem holds raw pointers into packables, so
        // this object has to outlive the rounds that use it.
        problem = problemOfArea(16.0 * count);
        for (int i = 0; i < count; ++i) {
            sprites.push_back(std::make_unique<Polyvane::testing::TestSprite>(
                QList<PolyShape>{Polyvane::testing::rectShape(0, 0, 4, 4)}, QSize(16, 16)));
            packables.push_back(std::make_unique<PackableSprite>(sprites.back().get(), 0, false, 0, false));
            problem.sprites.push_back(packables.back().get());
        }
    }

    PackTrialResult placing(int placed) const
    {
        // The placements have one entry per sprite whatever the count, so placedCount alone
        // separates a complete trial from an incomplete one: with three squares, placing(3) is
        // complete and placing(2) is not.
        PackTrialResult result;
        result.placements.resize(problem.sprites.size());
        result.placedCount = placed;
        return result;
    }
    PackTrialResult placingAll() const { return placing(int(problem.sprites.size())); }

    std::vector<std::unique_ptr<Polyvane::testing::TestSprite>> sprites;
    std::vector<std::unique_ptr<PackableSprite>> packables;
    PackProblem problem;
};

// Waits until ready holds, at most ten seconds; whether it held.
template<typename Ready>
bool waitUntil(Ready ready)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && !timer.hasExpired(10000))
        QThread::usleep(200);
    // Asks once more after the loop, so a condition that came true just as the time ran out still
    // counts.
    return ready();
}

// The policy points at constraints, which therefore has to be declared first. The size limit of
// 100000 and the border of 0 keep the policy from getting in the way of the small specs used here.
struct Fixture
{
    BasicSheetSizeConstraints constraints{false, false, QSize(), 1};
    SheetSizePolicy policy{&constraints, 0, QSize(100000, 100000)};
    AbortJob abortJob;
    RecordingListener listener;
};

TEST(TrialRunner, resultsComeInSpecOrderWhateverTheCompletionOrder)
{
    Fixture f;
    EventLog ended;
    TrialRunner runner(&f.abortJob, &f.listener, unlimited, 0,
                       [&ended](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                                MaskMemoryBudget&) {
                           // Later starters finish first often enough to shuffle the completion order.
                           QThread::usleep(std::size_t(100 - trialSpec.width) * 20);
                           ended.add(std::size_t(trialSpec.width));
                           return resultOfWidth(trialSpec);
                       });
    // The sleep in the trial depends on these widths staying within 10 to 99. It runs from 1800
    // microseconds for width 10 down to 20 for width 99; a width above 100 would turn the unsigned
    // cast into an enormous wait.
    const std::vector<TrialSpec> specs = manySpecs(40);
    const PackProblem problem = problemOfArea(2500);
    runner.resetProgress(qint64(specs.size()));
    const std::vector<PackTrialResult> results = runner.run(problem, specs, f.policy);
    ASSERT_EQ(results.size(), specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        EXPECT_EQ(results[i].usedWidth, specs[i].width);
        EXPECT_EQ(results[i].usedHeight, specs[i].orderIndex);
    }
    EXPECT_EQ(ended.values().size(), specs.size());
}

TEST(TrialRunner, onlyRoundsWithManyTrialsPerThreadWaitForACutoffBeforeStartingTheRest)
{
    struct Case
    {
        int threads;
        int trials;
        int startedBeforeFirstEnd;
    };
    // Six trials on six threads would leave two threads idle while waiting; forty on eight start
    // a few and the rest once a result exists.
    for (const Case& c : {Case{6, 6, 6}, Case{8, 40, 4}}) {
        Fixture f;
        std::atomic<int> started{0};
        std::atomic<int> startedAtFirstEnd{0};
        const int trials = c.trials;
        TrialRunner runner(
            &f.abortJob, &f.listener, unlimited, 0,
            [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                MaskMemoryBudget&) {
                // Counted on entry, so the number includes trials that are still waiting below.
                ++started;
                // Until the first trial ends, long enough for every trial started with it to begin.
                QElapsedTimer waited;
                // The wait ends in one of three ways: all trials have begun, another trial has
                // already ended, or 200 ms have passed. In the round of six the first way applies.
                // In the round of forty only four trials begin at first, so they time out and the
                // count of 4 is taken.
                waited.start();
                while (started.load() < trials && startedAtFirstEnd.load() == 0 && !waited.hasExpired(200))
                    QThread::usleep(500);
                int none = 0;
                // Only the first trial to get here finds 0 and stores its count; for later ones
                // the exchange fails and leaves the stored value alone.
                startedAtFirstEnd.compare_exchange_strong(none, started.load());
                return resultOfWidth(trialSpec);
            },
            c.threads);
        const std::vector<TrialSpec> specs = manySpecs(c.trials);
        runner.resetProgress(qint64(specs.size()));
        runner.run(problemOfArea(2500), specs, f.policy);
        EXPECT_EQ(startedAtFirstEnd.load(), c.startedBeforeFirstEnd) << c.trials << " trials";
        EXPECT_EQ(started.load(), c.trials);
    }
}

TEST(TrialRunner, oneThreadStartsTrialsInStartOrder)
{
    Fixture f;
    EventLog started;
    // The memory budget of 0 is what forces a single thread here, and with one thread the start
    // order can be read straight from the log.
    TrialRunner runner(&f.abortJob, &f.listener, 0, 0,
                       [&started](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                                  MaskMemoryBudget&) {
                           started.add(std::size_t(trialSpec.width));
                           return resultOfWidth(trialSpec);
                       });
    // Widths around 1.2 x sqrt(2500) = 60 start first; the six orders of one width keep TrialSpec order.
    std::vector<TrialSpec> specs = specsOfWidths({20, 20, 45, 60, 61, 75, 100, 300});
    // Closeness to 60 goes by ratio, not by difference. Width 75 is off by a factor of 1.25 and 45
    // by 1.33, so 75 starts first although both are 15 away. Likewise 100 at a factor of 1.67
    // comes before the two 20s at 3, and 300 at 5 comes last.
    const PackProblem problem = problemOfArea(2500);
    const std::vector<std::size_t> order = trialStartOrder(problem, specs);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 4, 5, 2, 6, 0, 1, 7}));
    runner.resetProgress(qint64(specs.size()));
    runner.run(problem, specs, f.policy);
    std::vector<std::size_t> expected;
    for (std::size_t index : order)
        expected.push_back(std::size_t(specs[index].width));
    EXPECT_EQ(started.values(), expected);
    EXPECT_EQ(runner.maxThreadCount(), 1);
}

TEST(TrialRunner, zeroAreaStartsInSpecOrder)
{
    // With no area there is no preferred width to measure from, so the specs keep their given
    // order.
    const std::vector<TrialSpec> specs = specsOfWidths({5, 1, 9, 3});
    const std::vector<std::size_t> order = trialStartOrder(problemOfArea(0.0), specs);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(TrialRunner, threadCountFormula)
{
    // The ideal thread count and both arguments are upper bounds. The smallest of them wins, but
    // the result does not drop below 1, even when an argument is 0.
    const std::size_t ideal = std::size_t(std::max(1, QThread::idealThreadCount()));
    EXPECT_EQ(trialThreadCount(0, 10), 1u);
    EXPECT_EQ(trialThreadCount(5, 0), 1u);
    EXPECT_EQ(trialThreadCount(1000, 1000), ideal);
    EXPECT_EQ(trialThreadCount(1000, 1), 1u);
    EXPECT_EQ(trialThreadCount(2, 1000), std::min<std::size_t>(2, ideal));
}

TEST(TrialRunner, progressClimbsThroughBothRounds)
{
    Fixture f;
    TrialRunner runner(&f.abortJob, &f.listener, unlimited, 0,
                       [](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                          MaskMemoryBudget&) { return resultOfWidth(trialSpec); });
    const PackProblem problem = problemOfArea(2500);
    // The total is set once for the first round. addTrials later raises it by 6 to 150 and leaves
    // the finished count standing, which is why the second round begins at 144 / 150 and not at 0.
    // The 144 specs include repeats from index 90 on, and these count towards progress as well.
    runner.resetProgress(144);
    runner.run(problem, manySpecs(144), f.policy);
    const qsizetype firstRoundTexts = f.listener.texts.size();
    runner.addTrials(6);
    runner.run(problem, manySpecs(6), f.policy);

    ASSERT_GE(firstRoundTexts, 2);
    EXPECT_EQ(f.listener.texts.front(), QStringLiteral("Packing: trial 0 / 144"));
    EXPECT_EQ(f.listener.texts[firstRoundTexts - 1], QStringLiteral("Packing: trial 144 / 144"));
    EXPECT_EQ(f.listener.texts.back(), QStringLiteral("Packing: trial 150 / 150"));
    EXPECT_EQ(f.listener.texts[firstRoundTexts], QStringLiteral("Packing: trial 144 / 150"));
    // Starts below zero so that the opening count of 0 already passes as an increase.
    int last = -1;
    for (qsizetype i = 0; i < f.listener.texts.size(); ++i) {
        const QString& text = f.listener.texts[i];
        // Split at the spaces, a text such as "Packing: trial 12 / 150" has five parts, with the
        // finished count at index 2 and the total at index 4.
        const QStringList parts = text.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5) << text.toStdString();
        const int done = parts[2].toInt();
        EXPECT_EQ(parts[4].toInt(), i < firstRoundTexts ? 144 : 150);
        // Within a round a count is reported once; the second round starts where the first ended.
        if (i == firstRoundTexts) {
            EXPECT_EQ(done, last);
        } else {
            EXPECT_GT(done, last);
        }
        last = done;
    }
}

TEST(TrialRunner, sharedCutoffIsOneCellPerRoundUnlessSwitchedOff)
{
    for (int noSharedCutoff : {0, 1}) {
        Fixture f;
        EventLog cells;
        TrialRunner runner(&f.abortJob, &f.listener, unlimited, noSharedCutoff,
                           [&cells, &f](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*,
                                        const TrialCutoff& cutoff, MaskMemoryBudget&) {
                               // Logs the identity of the cell as a number, with 0 for no cell.
                               // Offers change what the cell holds, but not this number, so equal
                               // numbers afterwards show that the trials of the round shared one
                               // cell.
                               cells.add(std::size_t(cutoff.best));
                               if (cutoff.best) {
                                   EXPECT_EQ(cutoff.policy, &f.policy);
                                   cutoff.offer(1000 + trialSpec.width);
                               }
                               return resultOfWidth(trialSpec);
                           });
        runner.resetProgress(20);
        runner.run(problemOfArea(2500), manySpecs(20), f.policy);
        const std::vector<std::size_t> seen = cells.values();
        ASSERT_EQ(seen.size(), 20u);
        for (std::size_t cell : seen) {
            if (noSharedCutoff) {
                EXPECT_EQ(cell, 0u);
            } else {
                EXPECT_EQ(cell, seen.front());
            }
        }
        EXPECT_EQ(seen.front() != 0u, noSharedCutoff == 0);
    }
}

// One thread runs the trials on the calling thread; its failures and aborts end a round as a pool's do.
TEST(TrialRunner, abortIsRaisedOnlyAfterEveryTrialEnded)
{
    for (const auto& [alsoFail, threadCount] : {std::pair(false, 0), std::pair(true, 0), std::pair(true, 1)}) {
        SCOPED_TRACE("threads " + std::to_string(threadCount));
        // Built anew for each case, because a trial aborts this job and the next case has to start
        // with one that is not aborted.
        Fixture f;
        std::atomic<int> ended{0};
        TrialRunner runner(&f.abortJob, &f.listener, unlimited, 0,
                           [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck* check, const TrialCutoff&,
                               MaskMemoryBudget&) {
                               EXPECT_EQ(check, &f.abortJob);
                               // Width 47 is the second spec and width 10 the first, so when both
                               // apply, an abort and an error occur in the same round. The caller
                               // has to see the abort; an Error would pass the catch below and
                               // fail the test.
                               if (trialSpec.width == 47)
                                   f.abortJob.abort();
                               QThread::usleep(300);
                               // Counted before the possible throw, so a failing trial counts as
                               // ended too. The trials here do not look at the abort check, and 30
                               // at the end shows that the runner still let all of them run before
                               // raising the abort.
                               ++ended;
                               if (alsoFail && trialSpec.width == 10)
                                   throw Error(QStringLiteral("trial failed"));
                               return resultOfWidth(trialSpec);
                           },
                           threadCount);
        const std::vector<TrialSpec> specs = manySpecs(30);
        runner.resetProgress(30);
        try {
            runner.run(problemOfArea(2500), specs, f.policy);
            ADD_FAILURE() << "no abort";
        } catch (const AbortException&) {
            EXPECT_EQ(ended.load(), 30);
        }
    }
}

TEST(TrialRunner, trialFailuresReachTheCaller)
{
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        QString expectedMessage;
    };
    // A bad_alloc reaches the caller as an Error with the readable out-of-memory text, while an
    // Error or an AbortException arrives with its own message.
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, outOfMemoryText},
        {"Error", [] { throw Error(QStringLiteral("inner failure")); }, QStringLiteral("inner failure")},
        {"AbortException", [] { throw AbortException(); }, QStringLiteral("Aborting")},
    };
    for (const auto& [c, threadCount] : {std::pair(cases[0], 0), std::pair(cases[1], 0), std::pair(cases[2], 0),
                                         std::pair(cases[0], 1), std::pair(cases[1], 1), std::pair(cases[2], 1)}) {
        SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threadCount));
        Fixture f;
        std::atomic<int> ended{0};
        TrialRunner runner(&f.abortJob, &f.listener, unlimited, 0,
                           [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                               MaskMemoryBudget&) {
                               ++ended;
                               if (trialSpec.width == 47)
                                   c.fail();
                               // A second failure in the same round must not replace the first.
                               // Width 47 comes before 84 in the spec list and also in the start
                               // order, being closer to the preferred 60, so its failure is the
                               // one expected.
                               if (trialSpec.width == 84)
                                   throw Error(QStringLiteral("later failure"));
                               return resultOfWidth(trialSpec);
                           },
                           threadCount);
        runner.resetProgress(12);
        try {
            runner.run(problemOfArea(2500), manySpecs(12), f.policy);
            ADD_FAILURE() << "no error";
        } catch (const AbortException& error) {
            EXPECT_EQ(QString(c.name), QStringLiteral("AbortException"));
            EXPECT_EQ(error.message(), c.expectedMessage);
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.expectedMessage);
            EXPECT_TRUE(error.file().isNull());
            EXPECT_EQ(error.line(), -1);
        }
        // One failed trial does not stop the round: the other eleven still run before the failure
        // is raised.
        EXPECT_EQ(ended.load(), 12);
    }
}

TEST(TrialRunner, repeatedSpecsRunOnceAndShareTheirResult)
{
    Fixture f;
    EventLog ran;
    TrialRunner runner(&f.abortJob, &f.listener, unlimited, 0,
                       [&ran](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                              MaskMemoryBudget&) {
                           ran.add(std::size_t(trialSpec.width * 10 + trialSpec.orderIndex));
                           return resultOfWidth(trialSpec);
                       });
    // Repeats are recognised by the sprite sequence behind an order index, not by the index, so
    // this problem needs its orders filled in.
    PackProblem problem = problemOfArea(2500);
    // Orders 0, 2 and 3 arrange the sprites alike, orders 1, 4 and 5 differently.
    problem.orders = {{0, 1, 2}, {2, 1, 0}, {0, 1, 2}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}};
    std::vector<TrialSpec> specs = specsOfWidths({50, 50, 50, 50, 50, 50, 70, 70, 70, 70, 70, 70});
    // Order 3 would otherwise repeat the trial at index 6, as it repeats index 0 in the first
    // half. A different estimated height makes it a trial of its own, so index 9 is its own source
    // and 12 - 3 = 9 trials run.
    specs[9].estimatedHeight = 99;
    EXPECT_EQ(repeatedTrialSources(problem, specs),
              (std::vector<std::size_t>{0, 1, 0, 0, 4, 5, 6, 7, 6, 9, 10, 11}));
    runner.resetProgress(qint64(specs.size()));
    const std::vector<PackTrialResult> results = runner.run(problem, specs, f.policy);
    EXPECT_EQ(ran.values().size(), 9u);
    EXPECT_EQ(runner.statistics().started, 9);
    ASSERT_EQ(results.size(), specs.size());
    for (std::size_t i : {2u, 3u, 8u}) {
        EXPECT_EQ(results[i].usedWidth, specs[i].width);
        // The copied results carry order index 0 where their own specs have 2, 3 and 2, which
        // shows that they were taken over and not computed again.
        EXPECT_EQ(results[i].usedHeight, 0) << "the result of the order-0 trial";
    }
    EXPECT_EQ(f.listener.texts.back(), QStringLiteral("Packing: trial 12 / 12"));
}

TEST(TrialRunner, budgetOfZeroKeepsOneThreadAndBookingsAreUnbounded)
{
    Fixture f;
    TrialRunner runner(&f.abortJob, &f.listener, -5, 0,
                       [](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff& cutoff,
                          MaskMemoryBudget& memory) {
                           // The booking of 2 to the 40th goes through because a budget of 0 sets
                           // no limit on bookings; it only holds the runner to one thread. The
                           // negative budget given to the constructor reads back as 0.
                           memory.charge(qint64(1) << 40);
                           memory.release(qint64(1) << 40);
                           cutoff.offer(10);
                           return resultOfWidth(trialSpec);
                       });
    EXPECT_EQ(runner.memoryBudget(), 0);
    runner.resetProgress(20);
    runner.run(problemOfArea(2500), manySpecs(20), f.policy);
    EXPECT_EQ(runner.maxThreadCount(), 1);
}

TEST(TrialRunner, completeFirstTrialBoundsTheMemoryOfTheRest)
{
    Fixture f;
    const SheetSizePolicy bordered(&f.constraints, 1, QSize(100000, 100000));
    // Unbounded, a trial may need 100000 rows; once a trial costs 24, no useful sheet is taller
    // than 10 rows, so the budget that held one unbounded trial holds many bounded ones.
    std::vector<int> widths;
    for (int i = 0; i < 30; ++i)
        widths.push_back(64 + i);
    std::vector<TrialSpec> specs = specsOfWidths(widths, 100000);
    const PackProblem problem = problemOfArea(2500);
    // Memory for the costliest trial of the round, first without a height bound and then with at
    // most 10 rows. The budget of one and a half unbounded trials holds one of them but not two. A
    // bounded trial needs less than a hundredth, so the same budget holds far more than the 30
    // trials of the round.
    const qint64 oneUnbounded = qint64(PackProblem::maxTrialMemory(problem, specs, std::nullopt));
    const qint64 oneBounded = qint64(PackProblem::maxTrialMemory(problem, specs, 10));
    ASSERT_LT(oneBounded * 100, oneUnbounded);
    TrialRunner runner(&f.abortJob, &f.listener, oneUnbounded + oneUnbounded / 2, 0,
                       [](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff& cutoff,
                          MaskMemoryBudget&) {
                           cutoff.offer(24);
                           return resultOfWidth(trialSpec);
                       });
    runner.resetProgress(30);
    runner.run(problem, specs, bordered);
    // The 1000 stands for a budget that no longer limits anything, which leaves the machine's
    // ideal thread count and the 30 trials as the bounds.
    EXPECT_EQ(runner.maxThreadCount(), int(trialThreadCount(1000, 30)));
}

TEST(TrialRunner, overBudgetBookingFailsTheRoundWithTheOutOfMemoryText)
{
    Fixture f;
    TrialRunner runner(&f.abortJob, &f.listener, 1000, 0,
                       [](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&,
                          MaskMemoryBudget& memory) {
                           // Two bookings of 600 without a release make 1200, over the budget of
                           // 1000, so one trial exceeds it by itself, however many threads run.
                           memory.charge(600);
                           memory.charge(600);
                           return resultOfWidth(trialSpec);
                       });
    runner.resetProgress(3);
    try {
        runner.run(problemOfArea(2500), manySpecs(3), f.policy);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), outOfMemoryText);
    }
}

} // namespace

// Rounds asked together give the answer of asking them one after the other, on one thread and on
// several: the first round some trial of which places every sprite.
TEST(TrialRunner, firstCompleteGivesTheFirstRoundWithATrialThatPlacesEverySprite)
{
    struct Case
    {
        // Per round, per trial: whether it places every sprite.
        std::vector<std::vector<bool>> completes;
        std::optional<std::size_t> round;
    };
    // The cases cover no complete trial at all, a complete trial in a middle round with another
    // one after it, complete trials in the first round and the next, a round without trials, which
    // is passed over, and a round whose last trial alone is complete.
    const std::vector<Case> cases{
        {{{false, false}, {false}, {false, false, false}}, std::nullopt},
        {{{false, false}, {false, true}, {true}}, 1},
        {{{true}, {true, true}}, 0},
        {{{}, {false, false, true}}, 1},
        {{{false, false, false, false, false, true}}, 0},
    };
    Fixture f;
    const SquaresProblem squares(3);
    for (const int threads : {1, 3}) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE("case " + std::to_string(c) + ", " + std::to_string(threads) + " threads");
            const Case& testCase = cases[c];
            // Widths tell the trials apart: 10 per round, one per trial.
            std::vector<TrialRunner::FitRound> rounds;
            // The third trial of the second round, for instance, gets width 10 x 2 + 2 = 22. The
            // lambda below undoes this: 22 / 10 - 1 = 1 is the round and 22 % 10 = 2 the trial.
            // That works for up to ten trials per round.
            for (std::size_t r = 0; r < testCase.completes.size(); ++r) {
                std::vector<int> widths;
                for (std::size_t t = 0; t < testCase.completes[r].size(); ++t)
                    widths.push_back(int(10 * (r + 1) + t));
                rounds.push_back(TrialRunner::FitRound{&squares.problem, specsOfWidths(widths), std::nullopt});
            }
            const auto completes = [&testCase](const TrialSpec& trialSpec) {
                return bool(testCase.completes[std::size_t(trialSpec.width / 10 - 1)][std::size_t(trialSpec.width % 10)]);
            };
            TrialRunner runner(&f.abortJob, nullptr, unlimited, 0,
                               [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*,
                                   const TrialCutoff&, MaskMemoryBudget&) {
                                   return completes(trialSpec) ? squares.placingAll() : squares.placing(1);
                               },
                               threads);
            const std::optional<TrialRunner::CompleteTrial> found = runner.firstComplete(rounds, f.policy);
            EXPECT_EQ(found ? std::optional<std::size_t>(found->round) : std::nullopt, testCase.round);
            if (found) {
                // Which complete trial is reported is left open, since several may fit and threads
                // finish in varying order; it only has to be a complete one of the reported round.
                EXPECT_TRUE(completes(rounds[found->round].specs[found->trial]));
            }
        }
    }
}

// The leading trial runs first, on one thread, or alone on several when asked to; when it places
// every sprite, no other trial runs.
TEST(TrialRunner, firstCompleteEndsAfterALeadingTrialThatPlacesEverySprite)
{
    Fixture f;
    const SquaresProblem squares(3);
    for (const auto& [threads, leadingAlone] : {std::pair{1, false}, std::pair{3, true}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EventLog ran;
        TrialRunner runner(&f.abortJob, nullptr, unlimited, 0,
                           [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*,
                               const TrialCutoff&, MaskMemoryBudget&) {
                               ran.add(std::size_t(trialSpec.width));
                               return trialSpec.width >= 60 ? squares.placingAll() : squares.placing(0);
                           },
                           threads);
        // The leading trial is the last in the list, width 70, so plain list order would not start
        // with it. Width 60 would place every sprite too, yet the log must hold 70 alone.
        const std::vector<TrialSpec> specs = specsOfWidths({10, 20, 30, 40, 50, 60, 70});
        const std::optional<TrialRunner::CompleteTrial> found = runner.firstComplete(
            {TrialRunner::FitRound{&squares.problem, specs, std::size_t(6)}}, f.policy, leadingAlone);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->trial, 6u);
        EXPECT_EQ(ran.values(), std::vector<std::size_t>{70});
        EXPECT_EQ(runner.statistics().started, 1);
    }
}

// Two rounds of one trial each, widths 10 and 20, asked on two threads.
std::optional<TrialRunner::CompleteTrial> askTwoRoundsOnTwoThreads(const Fixture& f, const SquaresProblem& squares,
                                                                   TrialFunction trial)
{
    // Each round has a single trial, so one thread would be idle if the rounds ran strictly one
    // after the other. The trial functions passed in tell the rounds apart by the widths 10 and
    // 20.
    TrialRunner runner(&f.abortJob, nullptr, unlimited, 0, std::move(trial), 2);
    return runner.firstComplete({TrialRunner::FitRound{&squares.problem, specsOfWidths({10}), std::nullopt},
                                 TrialRunner::FitRound{&squares.problem, specsOfWidths({20}), std::nullopt}},
                                f.policy);
}

// A round with fewer trials than threads leaves threads to the next round, whose trials start
// before it has ended.
TEST(TrialRunner, firstCompleteRunsLaterRoundsOnThreadsAnEarlierOneLeavesIdle)
{
    Fixture f;
    const SquaresProblem squares(3);
    std::atomic<bool> laterStarted{false};
    std::atomic<bool> overlapped{false};
    const std::optional<TrialRunner::CompleteTrial> found = askTwoRoundsOnTwoThreads(
        f, squares,
        [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff&, MaskMemoryBudget&) {
            if (trialSpec.width == 20) {
                laterStarted = true;
                return squares.placingAll();
            }
            // The first round's trial stays open until the second round's has begun. If later
            // rounds had to wait for earlier ones to end, this would give up after ten seconds and
            // store false. Placing 2 of 3 squares then leaves the answer to the second round.
            overlapped = waitUntil([&] { return laterStarted.load(); });
            return squares.placing(2);
        });
    EXPECT_TRUE(overlapped);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->round, 1u);
}

// Once a round is answered yes, the trials of later rounds are told to end, and a later round that
// also fits does not change the answer.
TEST(TrialRunner, firstCompleteEndsTheTrialsOfLaterRoundsOnceAnEarlierOneFits)
{
    Fixture f;
    const SquaresProblem squares(3);
    std::atomic<bool> laterStarted{false};
    std::atomic<bool> laterToldToEnd{false};
    const std::optional<TrialRunner::CompleteTrial> found = askTwoRoundsOnTwoThreads(
        f, squares,
        [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*, const TrialCutoff& cutoff,
            MaskMemoryBudget&) {
            if (trialSpec.width == 20) {
                laterStarted = true;
                // A value in the cutoff is the sign to stop. This trial waits for it and then
                // still reports a complete result, so the late yes of the second round meets the
                // answer already given by the first.
                laterToldToEnd = waitUntil([&] { return cutoff.value().has_value(); });
                return squares.placingAll();
            }
            // Holds back the earlier answer until the later trial is running; otherwise the round
            // could be decided before there is a trial to stop.
            waitUntil([&] { return laterStarted.load(); });
            return squares.placingAll();
        });
    EXPECT_TRUE(laterToldToEnd);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->round, 0u);
}

// A failed trial rules out the narrower trials of its order and kind at the widths it decided
// alike; one that was cut off rules out nothing.
TEST(TrialRunner, firstCompleteSkipsNarrowerTrialsThatAFailedWiderOneDecidedAlike)
{
    Fixture f;
    const SquaresProblem squares(3);
    std::vector<TrialSpec> specs = specsOfWidths({100, 90, 80, 90, 95});
    // Replaces the running order indices so that widths 100, 90 and 80 compete within one order.
    // Index 3 differs from index 1 by its order, and index 4 stands apart by its estimated height,
    // so the failure at 100 must not rule out either of them.
    for (std::size_t i : {0, 1, 2, 4})
        specs[i].orderIndex = 0;
    specs[3].orderIndex = 1;
    specs[4].estimatedHeight = 99;
    const auto name = [](const TrialSpec& trialSpec) {
        return std::size_t(trialSpec.width * 10 + trialSpec.orderIndex);
    };
    for (const bool cutOff : {false, true}) {
        SCOPED_TRACE(cutOff ? "cut off" : "failed");
        EventLog ran;
        TrialRunner runner(&f.abortJob, nullptr, unlimited, 0,
                           [&](const PackProblem&, const TrialSpec& trialSpec, const IAbortCheck*,
                               const TrialCutoff&, MaskMemoryBudget&) {
                               ran.add(name(trialSpec));
                               PackTrialResult result = squares.placing(1);
                               // Only the widest trial is marked as cut off, and only in the
                               // second pass. When it truly failed, width 90 of order 0 is skipped
                               // and 80 still runs; when it was cut off, it proves nothing and 90
                               // runs as well.
                               result.cutOff = cutOff && trialSpec.width == 100;
                               // Alike at every narrower width but 80, whose mask edge a score touched.
                               result.alikeWidths = AlikeWidths(trialSpec.width, 0);
                               result.alikeWidths.keepScore(70, 10);
                               return result;
                           },
                           1);
        EXPECT_FALSE(runner.firstComplete({TrialRunner::FitRound{&squares.problem, specs, std::size_t(0)}}, f.policy));
        // The numbers are width x 10 + order, so 901 is width 90 in order 1. The 900 is the trial
        // that a real failure at width 100 makes unnecessary.
        std::vector<std::size_t> expected{1000, 800, 901, 950};
        if (cutOff)
            expected.insert(expected.begin() + 1, 900);
        std::vector<std::size_t> values = ran.values();
        // Only the first entry has a position that matters, as the leading trial has to run first.
        // The rest are sorted on both sides, so the test does not depend on the start order of the
        // others.
        std::sort(values.begin() + 1, values.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(values, expected);
    }
}
