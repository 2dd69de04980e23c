#pragma once

#include "MaskMemoryBudget.h"
#include "PackTrialResult.h"
#include "TrialCutoff.h"
#include "TrialSpec.h"

#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class IAbortCheck;
class ILogListener;

namespace Polyvane {

struct PackProblem;
class SheetSizePolicy;

// Runs one trial; the budget books the trial's mask memory.
using TrialFunction = std::function<PackTrialResult(const PackProblem&, const TrialSpec&, const IAbortCheck*,
                                                    const TrialCutoff&, MaskMemoryBudget&)>;

// Runs the trials of one round in parallel on a pool of its own, as many at once as the mask
// memory budget and the thread limit allow, and returns their results in TrialSpec order. With a
// limit of one thread the trials run on the calling thread: no pool thread is started.
class TrialRunner
{
public:
    // abortCheck and logListener are not owned and must outlive the runner; null means never
    // aborted and nobody listening. A non-zero noSharedCutoff lets every trial run without a cutoff.
    // threadCount limits the trials run at once; below 1 means one per core.
    TrialRunner(const IAbortCheck* abortCheck, ILogListener* logListener, qint64 memoryBudget,
                int noSharedCutoff, TrialFunction trialFunction, int threadCount = 0);
    ~TrialRunner();

    // Blocks until every trial of the round has ended. Throws AbortException on abort, Error when
    // memory ran out, or the first exception of a trial in TrialSpec order. The trial of specs[leading],
    // when given, starts first: the results never depend on the start order, only the work does.
    std::vector<PackTrialResult> run(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                     const SheetSizePolicy& policy, std::optional<std::size_t> leading = {});

    // One problem's question whether some trial places every sprite; every trial of it is given.
    struct FitRound
    {
        const PackProblem* problem = nullptr;
        std::vector<TrialSpec> specs;
        // The TrialSpec whose trial starts first, when given.
        std::optional<std::size_t> leading;
    };

    // A trial that placed every sprite: its round and the index of its TrialSpec there.
    struct CompleteTrial
    {
        std::size_t round = 0;
        std::size_t trial = 0;
    };

    // Asks the rounds in order and stops at the first whose answer is yes, with the answer the
    // rounds run one after the other would give. On more than one thread the trials of later
    // rounds fill the threads an earlier round leaves idle; once a round is answered yes, the
    // trials of the rounds after it end at their next sprite. With leadingAlone, the first round's
    // leading trial runs alone first, on the calling thread: where it usually answers yes, trials
    // beside it would only be stopped again. A narrower trial does not run once a wider one of its
    // round, order and kind has failed having decided alike at its width (PackTrialResult::alikeWidths).
    // The problems' goal must be PackGoal::AnyComplete.
    // Throws like run.
    std::optional<CompleteTrial> firstComplete(const std::vector<FitRound>& rounds, const SheetSizePolicy& policy,
                                               bool leadingAlone = false);

    // Limits the trials of the following rounds run at once; below 1 means one per core.
    void setThreadLimit(int threadCount);
    int threadLimit() const { return m_threadLimit; }

    void resetProgress(qint64 trials);
    void addTrials(qint64 trials);

    // Trials run since construction (repeated TrialSpecs not counted), and how many were cut off.
    struct Statistics
    {
        qint64 started = 0;
        qint64 cutOff = 0;
    };

    qint64 memoryBudget() const { return m_memoryBudget; }
    const Statistics& statistics() const { return m_statistics; }
    const MaskMemoryBudget& maskMemory() const { return m_maskMemory; }
    // Threads the last round ran its trials on.
    int maxThreadCount() const { return m_threadsUsed; }

private:
    struct TrialRun
    {
        const PackProblem* problem = nullptr;
        const std::vector<TrialSpec>* specs = nullptr;
        const SheetSizePolicy* policy = nullptr;
        std::atomic<qint64> bestCost;
        TrialCutoff cutoff;
        // Trials of this round that have ended; a repeated TrialSpec ends with the trial it repeats.
        std::atomic<int> finished{0};
        // Tasks that have ended.
        std::atomic<int> tasksEnded{0};
        QSemaphore done;
        std::vector<QFuture<PackTrialResult>> futures;
        // Per TrialSpec: the TrialSpec whose trial gives its result (itself unless it repeats an earlier one).
        std::vector<std::size_t> sources;
        // Per TrialSpec that runs: how many TrialSpecs its trial answers.
        std::vector<int> answered;
    };

    std::size_t initialThreadCount(const TrialRun& run, std::size_t taskCount) const;
    // Trials started before any has ended: a few, so that the others start with a cutoff, unless
    // there are too few trials for the idle threads to pay off.
    std::size_t firstBatchCount(std::size_t threads, std::size_t taskCount) const;
    std::size_t retuneThreads(const TrialRun& run, std::size_t threads, std::size_t firstBatch,
                              std::size_t taskCount) const;
    void runInline(TrialRun& run, const std::vector<std::size_t>& order);
    void startTrials(TrialRun& run, const std::vector<std::size_t>& order, std::size_t from, std::size_t to);
    QFuture<PackTrialResult> startTrial(TrialRun& run, std::size_t specIndex);
    void waitForTrials(const TrialRun& run);
    void reportProgress(qint64 finished);
    static std::vector<PackTrialResult> collectResults(std::vector<QFuture<PackTrialResult>>& futures,
                                                       const std::vector<std::size_t>& sources);

    const IAbortCheck* m_abortCheck;
    ILogListener* m_logListener;
    qint64 m_memoryBudget;
    int m_noSharedCutoff;
    TrialFunction m_trialFunction;
    MaskMemoryBudget m_maskMemory;
    QThreadPool m_pool;
    int m_threadLimit = 1;
    int m_threadsUsed = 1;
    qint64 m_finishedBase = 0;
    qint64 m_total = 0;
    Statistics m_statistics;
};

// max(1, min(perBudget, threadLimit, specCount)); a threadLimit of 0 is the ideal thread count.
std::size_t trialThreadCount(std::size_t perBudget, std::size_t specCount, std::size_t threadLimit = 0);
// threadCount when above 0, else the ideal thread count (at least 1).
int effectiveThreadCount(int threadCount);
// TrialSpec indices, leading first when given, then widths closest to 1.2 x the side of the padded
// area's square; ties keep TrialSpec order.
std::vector<std::size_t> trialStartOrder(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                         std::optional<std::size_t> leading = {});
// Per TrialSpec, the first TrialSpec that would run the very same trial: equal parameters and the same
// sequence of sprites. A trial depends on nothing else, and the earlier TrialSpec wins every tie.
std::vector<std::size_t> repeatedTrialSources(const PackProblem& problem, const std::vector<TrialSpec>& specs);

} // namespace Polyvane
