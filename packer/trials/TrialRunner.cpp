/*
 * Runs a round's trials on the calling thread or a private pool and returns results by spec index,
 * whatever order they end in. In run, repeated specs fold onto their first occurrence, the rest
 * are sorted by trialStartOrder, and a shared best cost can cut later trials short. The pooled
 * path starts a small batch, waits for one trial to end, recomputes the thread count from the
 * memory bound now known, then starts the rest. In firstComplete, workers instead take tasks from
 * one shared counter until a round is answered yes. Progress accumulates over rounds, towards the
 * total set by resetProgress and addTrials.
 */
#include "TrialRunner.h"

#include "AbortException.h"
#include "AlikeFailures.h"
#include "HandleOutOfMemory.h"
#include "IAbortCheck.h"
#include "ILogListener.h"
#include "PackProblem.h"
#include "SheetSizePolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Polyvane {

namespace {

const char* const context = "Polyvane::TrialRunner";

constexpr std::size_t firstBatchSize = 4;
// With fewer trials than this per thread, threads left idle until the first trial ends cost more
// than the cutoff gives the trials started after it.
constexpr std::size_t trialsPerThreadToWait = 4;
// Both the wait slice in waitForTrials and the shortest gap between two reports inside the loop of
// runInline.
constexpr int progressPollMs = 100;

// Waits for the pool on every way out of run, so no task outlives the round it refers to.
class PoolDrain
{
public:
    explicit PoolDrain(QThreadPool& pool) : m_pool(pool) {}
    ~PoolDrain() { m_pool.waitForDone(); }
    PoolDrain(const PoolDrain&) = delete;
    PoolDrain& operator=(const PoolDrain&) = delete;

private:
    QThreadPool& m_pool;
};

// The TrialSpecs whose trials run, the first of repeated ones, in start order with leading first.
std::vector<std::size_t> runningOrder(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                      const std::vector<std::size_t>& sources, std::optional<std::size_t> leading)
{
    // A leading index may name a repeat, which does not run itself, so it is mapped to the trial
    // that answers it: with sources {0, 1, 0}, leading 2 becomes 0.
    if (leading && *leading < sources.size())
        leading = sources[*leading];
    std::vector<std::size_t> order;
    for (std::size_t index : trialStartOrder(problem, specs, leading))
        if (sources[index] == index)
            order.push_back(index);
    return order;
}

// A cut-off trial does not count as complete, whatever its placedCount says.
bool placesEverySprite(const PackProblem& problem, const PackTrialResult& result)
{
    return !result.cutOff && result.placedCount == int(problem.sprites.size());
}

} // namespace

int effectiveThreadCount(int threadCount)
{
    return threadCount > 0 ? threadCount : std::max(1, QThread::idealThreadCount());
}

std::size_t trialThreadCount(std::size_t perBudget, std::size_t specCount, std::size_t threadLimit)
{
    // The outer max keeps one thread even when the budget holds less than one trial: perBudget 0
    // gives 1, while perBudget 5 with limit 8 and 144 specs gives 5.
    const std::size_t limit = threadLimit > 0 ? threadLimit : std::size_t(effectiveThreadCount(0));
    return std::max<std::size_t>(1, std::min({perBudget, limit, specCount}));
}

std::vector<std::size_t> trialStartOrder(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                         std::optional<std::size_t> leading)
{
    // The logarithm of the ratio treats too narrow and too wide alike. For an area of 1000000 the
    // target is 1200, so widths 600 and 2400 get the same key, and the stable sort leaves them in
    // spec order.
    const double target = 1.2 * std::sqrt(problem.totalArea);
    std::vector<double> keys(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i)
        keys[i] = std::fabs(std::log(double(specs[i].width) / target));
    std::vector<std::size_t> order(specs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    if (leading && *leading < order.size()) {
        const auto lead = std::find(order.begin(), order.end(), *leading);
        // Moves only the leading index to the front and shifts those before it by one, so the
        // others keep their order: {3, 1, 0, 2} with leading 0 becomes {0, 3, 1, 2}.
        std::rotate(order.begin(), lead, lead + 1);
    }
    return order;
}

// Members are initialised in declaration order, so m_memoryBudget must stay declared before
// m_maskMemory, which is built from its clamped value.
TrialRunner::TrialRunner(const IAbortCheck* abortCheck, ILogListener* logListener, qint64 memoryBudget,
                         int noSharedCutoff, TrialFunction trialFunction, int threadCount)
    : m_abortCheck(abortCheck), m_logListener(logListener), m_memoryBudget(std::max<qint64>(0, memoryBudget)),
      m_noSharedCutoff(noSharedCutoff), m_trialFunction(std::move(trialFunction)), m_maskMemory(m_memoryBudget),
      m_threadLimit(effectiveThreadCount(threadCount))
{
}

void TrialRunner::setThreadLimit(int threadCount)
{
    m_threadLimit = effectiveThreadCount(threadCount);
}

TrialRunner::~TrialRunner()
{
    // Pooled tasks capture this and use m_trialFunction and m_maskMemory, so they must end before
    // the members are destroyed.
    m_pool.waitForDone();
}

std::vector<std::size_t> repeatedTrialSources(const PackProblem& problem, const std::vector<TrialSpec>& specs)
{
    // Two different order indices match when their sprite sequences are equal. An index outside
    // the problem's orders, negative ones included, matches only itself.
    const auto sameSprites = [&problem](int a, int b) {
        if (a == b)
            return true;
        const std::size_t orders = problem.orders.size();
        return std::size_t(a) < orders && std::size_t(b) < orders
               && problem.orders[std::size_t(a)] == problem.orders[std::size_t(b)];
    };
    std::vector<std::size_t> sources(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        sources[i] = i;
        const TrialSpec& trialSpec = specs[i];
        for (std::size_t j = 0; j < i; ++j) {
            const TrialSpec& earlier = specs[j];
            // Only specs that are their own source are candidates, so an entry points straight at
            // a trial that runs and not at another repeat: three equal specs give {0, 0, 0}. It
            // also keeps each source at or before its spec, which collectResults relies on.
            if (sources[j] == j && earlier.width == trialSpec.width && earlier.sameButWidthAndOrder(trialSpec)
                && sameSprites(earlier.orderIndex, trialSpec.orderIndex)) {
                sources[i] = j;
                break;
            }
        }
    }
    return sources;
}

void TrialRunner::resetProgress(qint64 trials)
{
    m_finishedBase = 0;
    m_total = trials;
}

void TrialRunner::addTrials(qint64 trials)
{
    m_total += trials;
}

void TrialRunner::reportProgress(qint64 finished)
{
    if (!m_logListener)
        return;
    const QString text = QCoreApplication::translate(context, "Packing: trial %1 / %2").arg(finished).arg(m_total);
    m_logListener->activity(3, text);
}

std::size_t TrialRunner::initialThreadCount(const TrialRun& run, std::size_t taskCount) const
{
    // No cost is known yet, so the estimate has no height limit. With a budget of 1000 and 300 per
    // trial, three threads may start.
    const std::size_t perTrial = PackProblem::maxTrialMemory(*run.problem, *run.specs, std::nullopt);
    return trialThreadCount(std::size_t(m_memoryBudget) / perTrial, taskCount, std::size_t(m_threadLimit));
}

// Without a shared cutoff there is nothing to wait for, so all tasks start at once. Otherwise,
// with 8 threads, 24 tasks are fewer than 32 and 8 start, while 40 tasks start with only 4.
std::size_t TrialRunner::firstBatchCount(std::size_t threads, std::size_t taskCount) const
{
    if (m_noSharedCutoff)
        return taskCount;
    if (taskCount < threads * trialsPerThreadToWait)
        return std::min(threads, taskCount);
    return std::min(firstBatchSize, taskCount);
}

std::size_t TrialRunner::retuneThreads(const TrialRun& run, std::size_t threads, std::size_t firstBatch,
                                       std::size_t taskCount) const
{
    // Without a best cost there is no tighter height limit to plan with, so the thread count
    // stays.
    const std::optional<qint64> best = run.cutoff.value();
    if (!best)
        return threads;
    const PackProblem& problem = *run.problem;
    const int heightLimit = run.policy->maxHeightForCost(problem.minimumSheetWidth, problem.maxHeight, *best);
    const qint64 unbounded = qint64(PackProblem::maxTrialMemory(problem, *run.specs, std::nullopt));
    const qint64 bounded = qint64(PackProblem::maxTrialMemory(problem, *run.specs, heightLimit));
    // Signed arithmetic: the trials still running may already hold more than the budget.
    const qint64 batch = qint64(std::min(threads, firstBatch));
    // Trials of the first batch still running are charged at the unbounded estimate, the others at
    // the bounded one. With budget 1000, unbounded 200, bounded 100 and 3 of 4 still running, 400
    // is left, which gives 3 + 4 = 7 threads before the task and thread limits apply.
    const qint64 running = batch - std::min<qint64>(run.tasksEnded.load(), batch);
    const qint64 left = std::max<qint64>(0, m_memoryBudget - running * unbounded);
    return trialThreadCount(std::size_t(running + left / bounded), taskCount, std::size_t(m_threadLimit));
}

void TrialRunner::runInline(TrialRun& run, const std::vector<std::size_t>& order)
{
    reportProgress(m_finishedBase);
    QElapsedTimer sinceReport;
    sinceReport.start();
    for (std::size_t specIndex : order) {
        // Kept in a future like a pooled trial's result, so that both ways share the collection.
        QPromise<PackTrialResult> promise;
        run.futures[specIndex] = promise.future();
        promise.start();
        // An exception is stored instead of leaving the loop, so the remaining trials still run
        // and collectResults picks the exception to raise, as for pooled trials.
        try {
            promise.addResult(m_trialFunction(*run.problem, (*run.specs)[specIndex], m_abortCheck, run.cutoff,
                                              m_maskMemory));
        } catch (...) {
            promise.setException(std::current_exception());
        }
        promise.finish();
        run.finished.fetch_add(run.answered[specIndex]);
        if (sinceReport.hasExpired(progressPollMs)) {
            reportProgress(m_finishedBase + run.finished.load());
            sinceReport.restart();
        }
    }
    reportProgress(m_finishedBase + run.finished.load());
}

void TrialRunner::startTrials(TrialRun& run, const std::vector<std::size_t>& order, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        run.futures[order[i]] = startTrial(run, order[i]);
}

QFuture<PackTrialResult> TrialRunner::startTrial(TrialRun& run, std::size_t specIndex)
{
    // The task holds its own copy of the cutoff, but the best cost behind it is the one in run,
    // shared by the whole round. Since run is captured by reference, it must outlive the task.
    const TrialCutoff cutoff = run.cutoff;
    return QtConcurrent::run(&m_pool, [this, &run, specIndex, cutoff]() {
        // Counted on every way out, before the future holds the result or the exception.
        struct EndMark
        {
            TrialRun& run;
            std::size_t specIndex;
            ~EndMark()
            {
                // Counted before the release below, so that retuneThreads sees at least one ended
                // task once acquire returns in run.
                run.tasksEnded.fetch_add(1);
                run.finished.fetch_add(run.answered[specIndex]);
                run.done.release();
            }
        } endMark{run, specIndex};
        return m_trialFunction(*run.problem, (*run.specs)[specIndex], m_abortCheck, cutoff, m_maskMemory);
    });
}

void TrialRunner::waitForTrials(const TrialRun& run)
{
    // The round's start is reported already.
    int last = 0;
    bool allDone = false;
    do {
        // Waiting in slices lets the calling thread do the reporting, so pool tasks do not call
        // the listener. The count is read after the wait, so the last pass reports the final
        // number.
        allDone = m_pool.waitForDone(progressPollMs);
        const int finished = run.finished.load();
        if (finished != last) {
            reportProgress(m_finishedBase + finished);
            last = finished;
        }
    } while (!allDone);
}

std::vector<PackTrialResult> TrialRunner::collectResults(std::vector<QFuture<PackTrialResult>>& futures,
                                                         const std::vector<std::size_t>& sources)
{
    // Ascending order matters twice: a repeat finds its source's result already filled in, and the
    // exception raised is that of the lowest spec index. Each future is taken from once, as
    // takeResult moves the result out.
    std::vector<PackTrialResult> results(futures.size());
    for (std::size_t i = 0; i < futures.size(); ++i) {
        if (sources[i] != i)
            results[i] = results[sources[i]];
        else
            handleOutOfMemory([&] { results[i] = futures[i].takeResult(); });
    }
    return results;
}

std::vector<PackTrialResult> TrialRunner::run(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                              const SheetSizePolicy& policy, std::optional<std::size_t> leading)
{
    const std::size_t n = specs.size();
    TrialRun run;
    run.problem = &problem;
    run.specs = &specs;
    run.policy = &policy;
    run.bestCost.store(std::numeric_limits<qint64>::max());
    if (!m_noSharedCutoff)
        run.cutoff = TrialCutoff{&run.bestCost, &policy};
    run.futures.resize(n);
    run.sources = repeatedTrialSources(problem, specs);
    // Progress counts specs, not tasks: sources {0, 0, 2} give answered {2, 0, 1}, so the finished
    // count still reaches n.
    run.answered.assign(n, 0);
    for (std::size_t source : run.sources)
        ++run.answered[source];

    const std::vector<std::size_t> order = runningOrder(problem, specs, run.sources, leading);
    const std::size_t tasks = order.size();

    // An empty round also takes this path and returns no results.
    if (std::min(std::size_t(m_threadLimit), tasks) <= 1) {
        m_threadsUsed = 1;
        runInline(run, order);
    } else {
        std::size_t threads = initialThreadCount(run, tasks);
        m_pool.setMaxThreadCount(int(threads));
        m_threadsUsed = int(threads);

        // Declared after run and order, so it is destroyed before them, also when an exception
        // leaves this block.
        PoolDrain drain(m_pool);
        const std::size_t first = firstBatchCount(threads, tasks);
        reportProgress(m_finishedBase);
        startTrials(run, order, 0, first);
        if (first < tasks) {
            // Returns once any one trial of the first batch has ended, not necessarily the one
            // started first.
            run.done.acquire();
            threads = retuneThreads(run, threads, first, tasks);
            m_pool.setMaxThreadCount(int(threads));
            m_threadsUsed = std::max(m_threadsUsed, int(threads));
            startTrials(run, order, first, tasks);
        }
        waitForTrials(run);
        m_pool.waitForDone();
    }
    m_finishedBase += qint64(n);
    m_statistics.started += qint64(tasks);
    // Tested before the results are collected, so an abort takes precedence over a trial's
    // exception and unfinished results are not returned.
    if (m_abortCheck && m_abortCheck->isAborted() != 0)
        throw AbortException();
    std::vector<PackTrialResult> results = collectResults(run.futures, run.sources);
    for (std::size_t i = 0; i < n; ++i)
        if (run.sources[i] == i && results[i].cutOff)
            ++m_statistics.cutOff;
    return results;
}

std::optional<TrialRunner::CompleteTrial> TrialRunner::firstComplete(const std::vector<FitRound>& rounds,
                                                                     const SheetSizePolicy& policy, bool leadingAlone)
{
    struct Task
    {
        std::size_t round = 0;
        std::size_t trial = 0;
    };
    // Tasks in round order, each round's in its start order; repeated specs run once.
    std::vector<Task> tasks;
    // One best cost per round, so a cost found for one problem does not cut off trials of another.
    // The cutoffs point into this vector, which must keep its size.
    std::vector<std::atomic<qint64>> bestCosts(rounds.size());
    std::vector<TrialCutoff> cutoffs(rounds.size());
    // Trials of different rounds can run side by side, so the thread count uses the largest
    // estimate of any round. Starting at 1 keeps the division below valid without rounds.
    std::size_t perTrial = 1;
    qint64 specCount = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const FitRound& round = rounds[r];
        bestCosts[r].store(std::numeric_limits<qint64>::max());
        if (!m_noSharedCutoff)
            cutoffs[r] = TrialCutoff{&bestCosts[r], &policy};
        const std::vector<std::size_t> sources = repeatedTrialSources(*round.problem, round.specs);
        for (std::size_t index : runningOrder(*round.problem, round.specs, sources, round.leading))
            tasks.push_back(Task{r, index});
        perTrial = std::max(perTrial, PackProblem::maxTrialMemory(*round.problem, round.specs, std::nullopt));
        specCount += qint64(round.specs.size());
    }
    const auto runTask = [&](const Task& task) {
        const FitRound& round = rounds[task.round];
        return m_trialFunction(*round.problem, round.specs[task.trial], m_abortCheck, cutoffs[task.round],
                               m_maskMemory);
    };

    // Tasks are taken in order; once a round is answered yes, neither it nor a later round needs
    // another trial.
    std::atomic<std::size_t> nextTask{0};
    std::atomic<std::size_t> firstYes{std::numeric_limits<std::size_t>::max()};
    std::atomic<qint64> started{0};
    std::vector<char> completes(tasks.size(), 0);
    std::vector<std::exception_ptr> failures(tasks.size());
    std::vector<AlikeFailures> alikeFailures(rounds.size());
    const auto runTaskAt = [&](std::size_t t) {
        const Task& task = tasks[t];
        const TrialSpec& trialSpec = rounds[task.round].specs[task.trial];
        if (alikeFailures[task.round].failsAlike(trialSpec))
            return;
        ++started;
        try {
            const PackTrialResult result = runTask(task);
            if (!placesEverySprite(*rounds[task.round].problem, result)) {
                // A trial that was cut off or aborted did not fail by itself, so it says nothing
                // about narrower widths.
                if (!result.cutOff && !result.aborted)
                    alikeFailures[task.round].add(trialSpec, result.alikeWidths);
                return;
            }
        } catch (...) {
            // Kept in the task's own slot, for the calling thread to rethrow after the workers
            // have ended.
            failures[t] = std::current_exception();
            return;
        }
        completes[t] = 1;
        std::size_t known = firstYes.load();
        // Lowers firstYes to the smallest round answered yes. A failed exchange reloads known, so
        // the loop ends once another thread has stored an equal or lower round: after 2, round 1
        // is stored, but round 3 is not.
        while (task.round < known && !firstYes.compare_exchange_weak(known, task.round)) {
        }
        // Offering a cost of 0 stops the later rounds' trials. Earlier rounds are left running,
        // because a yes from one of them would still take precedence.
        for (std::size_t later = task.round + 1; later < rounds.size(); ++later)
            cutoffs[later].offer(0);
    };
    const auto work = [&]() {
        // Tasks are in round order, so the first one at or past the round answered yes ends the
        // worker: those behind it cannot matter either.
        for (std::size_t t = nextTask++; t < tasks.size() && tasks[t].round < firstYes.load(); t = nextTask++) {
            if (m_abortCheck && m_abortCheck->isAborted() != 0)
                return;
            runTaskAt(t);
        }
    };

    reportProgress(m_finishedBase);
    const std::size_t threads =
        trialThreadCount(std::size_t(m_memoryBudget) / perTrial, tasks.size(), std::size_t(m_threadLimit));
    m_threadsUsed = int(threads);
    // The first round's leading trial is the first task.
    if (threads > 1 && leadingAlone && !tasks.empty() && rounds.front().leading) {
        // The counter moves past the first task before that task runs here, so no worker takes it
        // again.
        nextTask = 1;
        runTaskAt(0);
    }
    if (threads <= 1) {
        work();
    } else if (nextTask.load() < tasks.size() && firstYes.load() == std::numeric_limits<std::size_t>::max()) {
        m_pool.setMaxThreadCount(int(threads));
        // Its destructor waits for the workers, which use the locals above by reference. Only
        // after that may completes and failures be read without locks.
        PoolDrain drain(m_pool);
        for (std::size_t i = 0; i < threads; ++i)
            m_pool.start(work);
    }
    // All specs count as finished, including those skipped, so progress still matches the total.
    m_finishedBase += specCount;
    m_statistics.started += started.load();
    reportProgress(m_finishedBase);
    if (m_abortCheck && m_abortCheck->isAborted() != 0)
        throw AbortException();
    // The earliest task with an outcome decides: an exception is raised only if no task before it
    // completed, and those behind a complete trial are dropped.
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        if (failures[t])
            handleOutOfMemory([&] { std::rethrow_exception(failures[t]); });
        if (completes[t])
            return CompleteTrial{tasks[t].round, tasks[t].trial};
    }
    return std::nullopt;
}

} // namespace Polyvane
