/*
 * Runs rounds of trial packings over sheet widths and sprite orders and turns the winner into
 * placements. A pack makes a PackProblem from cached sprites, gets trial specs from the planner,
 * runs them, may add a second round, and lets commit map the winner back to the caller's order.
 * Fit checks prepare the same kind of problem but keep only an answer and the spec that gave it.
 * Both remember the last complete spec, which picks the trial to start first next time. Steps that
 * can throw come before the result fields are touched, so a pack that throws leaves the earlier
 * result whole.
 */
#include "SheetPacker.h"

#include "Error.h"
#include "SheetSizePolicy.h"
#include "TrialPacker.h"

#include <algorithm>

namespace Polyvane {

namespace {

// Limit for shape and border padding alike. The checks are strict, so 8192 passes and 8193 throws.
constexpr int maxPadding = 8192;
// Cap on the snapshot store, which otherwise gets a quarter of the memory budget: a budget of 400
// MiB gives 100 MiB, and from 1 GiB on the store stays at 256 MiB.
constexpr qint64 maxSnapshotBytes = qint64(256) << 20;

// Keeps order and repeats, so the sprite cache can prepare several sets in one call.
QList<const PolySprite*> joined(const QList<QList<const PolySprite*>>& lists)
{
    QList<const PolySprite*> sprites;
    for (const QList<const PolySprite*>& list : lists)
        sprites += list;
    return sprites;
}

} // namespace

SheetPacker::SheetPacker(const PackOptions& options, ISheetSizeConstraints* sizeConstraints,
                         const IAbortCheck* abortCheck, ILogListener* logListener, int noSharedCutoff)
    : m_options(options), m_sizeConstraints(sizeConstraints), m_spriteCache(options),
      m_snapshots(std::min(options.memoryBudget / 4, maxSnapshotBytes)),
      m_planner(options, abortCheck, logListener, noSharedCutoff, runPackTrial)
{
}

void SheetPacker::validatePadding() const
{
    // Only the upper end is checked here, and before any trial is planned, so a refused padding
    // leaves the results and the remembered specs as they were.
    if (m_options.shapePadding > maxPadding)
        throw Error(tr("Shape padding %1 is too large for the Polygon packer, the maximum is %2.")
                        .arg(m_options.shapePadding)
                        .arg(maxPadding));
    if (m_options.borderPadding > maxPadding)
        throw Error(tr("Border padding %1 is too large for the Polygon packer, the maximum is %2.")
                        .arg(m_options.borderPadding)
                        .arg(maxPadding));
}

void SheetPacker::pack(const QList<const PolySprite*>& sprites, QSize maxSize)
{
    PackProblem problem;
    std::vector<TrialSpec> specs;
    const BestTrial best = packSprites(sprites, maxSize, PackGoal::Best, problem, specs);
    // Without specs, packSprites has already stored the outcome itself, and there is no winning
    // order for commit to map back.
    if (!specs.empty())
        commit(sprites, problem, SheetSizePolicy(m_sizeConstraints, m_options.borderPadding, maxSize), best);
}

void SheetPacker::packComplete(const QList<const PolySprite*>& sprites, QSize maxSize)
{
    // Without requireAllPlaced the second round follows the order of the trial that placed the
    // most, which only trials run to their end tell.
    const PackGoal goal = m_options.requireAllPlaced ? PackGoal::BestComplete : PackGoal::Best;
    PackProblem problem;
    std::vector<TrialSpec> specs;
    const BestTrial best = packSprites(sprites, maxSize, goal, problem, specs);
    if (specs.empty())
        return;
    // Only a full count is good enough: with 19 of 20 sprites placed, the trial's placements are
    // dropped and all 20 sprites are reported unplaced, with an invalid sheet size.
    if (best.result.placedCount == int(problem.sprites.size())) {
        commit(sprites, problem, SheetSizePolicy(m_sizeConstraints, m_options.borderPadding, maxSize), best);
        return;
    }
    m_resultPlacements.clear();
    m_resultUnplaced = sprites;
    m_resultSheetSize = QSize();
}

bool SheetPacker::fitsAll(const QList<const PolySprite*>& sprites, QSize maxSize)
{
    // The sprites become the only candidate, so the answer is index 0 or nothing.
    return firstThatFits({sprites}, maxSize).has_value();
}

std::optional<qsizetype> SheetPacker::firstThatFits(const QList<QList<const PolySprite*>>& candidates, QSize maxSize)
{
    if (m_options.requireAllPlaced) {
        // This path does not go through packSprites, which checks the paddings for the other one.
        validatePadding();
        return firstThatPacksCompletely(candidates, maxSize);
    }
    // Each pack below overwrites the result fields, while a fit check must leave the last result
    // alone. The lists are implicitly shared, so saving them copies no elements.
    const QList<SpritePlacement> placements = m_resultPlacements;
    const QList<const PolySprite*> unplaced = m_resultUnplaced;
    const QSize sheetSize = m_resultSheetSize;
    std::optional<qsizetype> first;
    for (qsizetype k = 0; k < candidates.size() && !first; ++k) {
        pack(candidates[k], maxSize);
        // An empty candidate counts as fitting too: it has nothing left over.
        if (m_resultUnplaced.isEmpty())
            first = k;
    }
    m_resultPlacements = placements;
    m_resultUnplaced = unplaced;
    m_resultSheetSize = sheetSize;
    return first;
}

// Builds one round of trials per candidate and hands all rounds to the runner in a single call, so
// that idle threads can work on later candidates. The results of the last pack are not touched;
// only the snapshots and the hints for later checks change.
std::optional<qsizetype> SheetPacker::firstThatPacksCompletely(const QList<QList<const PolySprite*>>& candidates,
                                                               QSize maxSize)
{
    const SheetSizePolicy policy(m_sizeConstraints, m_options.borderPadding, maxSize);
    // The stored states belong to trials under one maximum size, so a different size empties the
    // store before the new rounds can look into it.
    if (maxSize != m_snapshotMaxSize) {
        m_snapshots.clear();
        m_snapshotMaxSize = maxSize;
    }
    // Fixed in size: the rounds point into it.
    std::vector<PackProblem> problems(std::size_t(candidates.size()));
    std::vector<TrialRunner::FitRound> rounds;
    // Without any trial only an empty candidate fits; the rounds after it need no answer.
    std::optional<qsizetype> fitsWithoutTrials;
    std::size_t placements = 0;
    qint64 specCount = 0;
    // An empty candidate fits without trials, so none after it is asked.
    const auto firstEmpty = std::find_if(candidates.begin(), candidates.end(),
                                         [](const QList<const PolySprite*>& candidate) { return candidate.isEmpty(); });
    // Prepares the sprites of all candidates that will be asked in one batch, before the loop
    // fetches them one candidate at a time. With candidates {A}, {}, {B}, only A is prepared and
    // the loop ends at index 1.
    m_spriteCache.prepare(joined(QList<QList<const PolySprite*>>(candidates.begin(), firstEmpty)));
    for (qsizetype k = 0; k < candidates.size() && !fitsWithoutTrials; ++k) {
        PackProblem& problem = problems[std::size_t(k)];
        problem = m_planner.makeProblem(m_spriteCache.sprites(candidates[k]), maxSize);
        problem.goal = PackGoal::AnyComplete;
        problem.snapshots = &m_snapshots;
        problem.snapshotPoints = snapshotPoints(problem);
        TrialRunner::FitRound round{&problem, m_planner.initialSpecs(problem, policy), std::nullopt};
        if (round.specs.empty()) {
            // As in a pack, the empty sheet must be an allowed one.
            policy.sheetSize(QSize(0, 0));
            // A candidate that has sprites but got no specs counts as not fitting, and the search
            // goes on.
            if (candidates[k].isEmpty())
                fitsWithoutTrials = k;
        } else {
            // Trials that end early leave no winner to follow, so the second round at the widest
            // sheet is asked along with the first whenever the first lacks that width.
            if (std::none_of(round.specs.begin(), round.specs.end(),
                             [&problem](const TrialSpec& trialSpec) { return trialSpec.width >= problem.maxWidth; })) {
                const std::vector<TrialSpec> widest = m_planner.widestSpecs(problem);
                round.specs.insert(round.specs.end(), widest.begin(), widest.end());
            }
            // At the widest width: every check has it, so earlier checks kept their states there,
            // while the other widths follow each check's area.
            round.leading = likeLastComplete(round.specs, problem.maxWidth);
            // The work is summed as sprites times trials: 200 sprites with 12 specs add 2400. The
            // sum already contains the trial counts, which is why threadsForWork gets 1 for them
            // below.
            placements += problem.sprites.size() * round.specs.size();
            specCount += qint64(round.specs.size());
        }
        // Pushed even without specs, so that a round's index is also its candidate's index; the
        // return value relies on that.
        rounds.push_back(std::move(round));
    }
    m_planner.runner().setThreadLimit(TrialPlanner::threadsForWork(placements, 1, m_options.threadCount));
    m_planner.runner().resetProgress(specCount);
    const std::optional<TrialRunner::CompleteTrial> complete =
        m_planner.runner().firstComplete(rounds, policy, m_leadingAnsweredLast);
    // False when nothing fitted, and also when the round had no leading trial, as an empty
    // optional equals no index.
    m_leadingAnsweredLast = complete && rounds[complete->round].leading == complete->trial;
    // The loop stopped at the empty candidate, so a complete trial belongs to an earlier one and
    // goes before fitsWithoutTrials.
    if (!complete)
        return fitsWithoutTrials;
    m_lastComplete = rounds[complete->round].specs[complete->trial];
    return qsizetype(complete->round);
}

void SheetPacker::expectJoining(const QList<QList<const PolySprite*>>& sets)
{
    // The new sets replace the earlier ones instead of adding to them.
    m_joining.clear();
    // Only saves later work: a set there is no memory to prepare now is prepared, and the failure
    // reported, when it is asked.
    try {
        m_spriteCache.prepare(joined(sets));
        for (const QList<const PolySprite*>& set : sets)
            m_joining.push_back(m_spriteCache.sprites(set));
    } catch (const Error&) {
        // Drops the sets already fetched before the failure, so that the list holds either all
        // expected sets or none.
        m_joining.clear();
    }
}

std::vector<std::vector<std::size_t>> SheetPacker::snapshotPoints(const PackProblem& problem)
{
    std::vector<std::vector<std::size_t>> points;
    for (int order = 0; order < int(problem.orderedSprites.size()); ++order) {
        const PackableSpriteList& ordered = problem.orderedSprites[std::size_t(order)];
        // Finds where this order first departs from the sprites asked before. If those were A, B
        // and D, the order A, B, C, D gives 2; if all are known, the point is the end of the
        // order.
        const auto fresh = std::find_if(ordered.begin(), ordered.end(), [this](const PackableSprite* sprite) {
            return !m_lastAskedSprites.contains(sprite);
        });
        std::vector<std::size_t> orderPoints{std::size_t(fresh - ordered.begin())};
        for (const PackableSpriteList& joining : m_joining)
            orderPoints.push_back(TrialPlanner::joinIndex(problem, order, joining));
        // unique removes only neighbouring repeats, so the points must be sorted first. A fresh
        // point of 2 with join points 1 and 2 ends as 1, 2.
        std::sort(orderPoints.begin(), orderPoints.end());
        orderPoints.erase(std::unique(orderPoints.begin(), orderPoints.end()), orderPoints.end());
        points.push_back(std::move(orderPoints));
    }
    // Must follow the loop, or every sprite would already look known. Within one fit check each
    // candidate is thus compared with the candidate before it.
    m_lastAskedSprites = std::unordered_set<const PackableSprite*>(problem.sprites.begin(), problem.sprites.end());
    return points;
}

BestTrial SheetPacker::packSprites(const QList<const PolySprite*>& sprites, QSize maxSize, PackGoal goal,
                                   PackProblem& problem, std::vector<TrialSpec>& specs)
{
    validatePadding();
    const SheetSizePolicy policy(m_sizeConstraints, m_options.borderPadding, maxSize);
    const PackableSpriteList packables = m_spriteCache.sprites(sprites);
    problem = m_planner.makeProblem(packables, maxSize);
    problem.goal = goal;
    // The sets fit checks accepted last are packed next: their trials continue from the checks'.
    if (goal == PackGoal::BestComplete)
        problem.snapshots = &m_snapshots;
    specs = m_planner.initialSpecs(problem, policy);
    if (specs.empty()) {
        // Asked for before the fields are cleared, because it throws when no allowed sheet exists
        // and the earlier result must then survive.
        const QSize emptySheet = policy.sheetSize(QSize(0, 0));
        m_resultPlacements.clear();
        m_resultUnplaced = sprites;
        m_resultSheetSize = emptySheet;
        return BestTrial();
    }
    // Repeated specs run once, so they add no work.
    const std::vector<std::size_t> sources = repeatedTrialSources(problem, specs);
    // A spec whose source is its own index really runs; the others reuse an earlier trial. Sources
    // 0, 1, 0, 3 count as three trials, although the progress total below takes all four specs.
    std::size_t trials = 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        trials += sources[i] == i ? 1 : 0;
    m_planner.runner().setThreadLimit(
        TrialPlanner::threadsForWork(problem.sprites.size(), trials, m_options.threadCount));
    m_planner.runner().resetProgress(qint64(specs.size()));
    const BestTrial first = runTrials(problem, specs, 0, policy);
    if (goal == PackGoal::Best)
        return secondRound(problem, first, policy);
    // Trials that ended early make another incomplete trial the first round's winner than a full
    // round would, so whether the second round runs cannot follow that winner. It runs all orders
    // at the widest width, so it repeats failed trials when the first round had that width, and
    // runs whenever the first round did not.
    const bool widestTried = std::any_of(specs.begin(), specs.end(),
                                         [&problem](const TrialSpec& trial) { return trial.width >= problem.maxWidth; });
    return widestTried ? first : secondRound(problem, first, policy);
}

BestTrial SheetPacker::secondRound(const PackProblem& problem, const BestTrial& best, const SheetSizePolicy& policy)
{
    // A complete first round cannot be beaten here, since the second round is judged by the number
    // of placed sprites alone.
    if (best.result.placedCount == int(problem.sprites.size()))
        return best;
    const std::vector<TrialSpec> refined = m_planner.refineSpecs(problem, best);
    if (refined.empty())
        return best;
    m_planner.runner().addTrials(qint64(refined.size()));
    // The indices go on after the winner's: if that was 4, the second round starts at 5.
    const BestTrial second = runTrials(problem, refined, best.index + 1, policy);
    // Strictly more sprites are needed. A second trial that places equally many on a smaller sheet
    // does not replace the first winner.
    return second.result.placedCount > best.result.placedCount ? second : best;
}

BestTrial SheetPacker::runTrials(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                 std::size_t indexBase, const SheetSizePolicy& policy)
{
    // The leading trial is the one nearest the last successful width, unlike in fit checks, which
    // aim at the widest sheet.
    const std::optional<std::size_t> leading =
        m_lastComplete ? likeLastComplete(specs, m_lastComplete->width) : std::nullopt;
    std::vector<PackTrialResult> results = m_planner.runner().run(problem, specs, policy, leading);
    BestTrial best;
    bool haveBest = false;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // A trial that was cut off takes no part in the comparison. If all were, the default
        // BestTrial is returned and commit leaves every sprite unplaced.
        if (results[i].cutOff)
            continue;
        BestTrial candidate;
        candidate.trialSpec = specs[i];
        candidate.index = indexBase + i;
        // Must be computed before the next statement moves the result away.
        candidate.cost = policy.cost(QSize(results[i].usedWidth, results[i].usedHeight));
        candidate.result = std::move(results[i]);
        if (!haveBest || candidate.isBetterThan(best)) {
            best = std::move(candidate);
            haveBest = true;
        }
    }
    // An incomplete winner leaves the older hint in place, so one failed pack does not lose it.
    if (haveBest && best.result.placedCount == int(problem.sprites.size()))
        m_lastComplete = best.trialSpec;
    return best;
}

std::optional<std::size_t> SheetPacker::likeLastComplete(const std::vector<TrialSpec>& specs, int width) const
{
    if (!m_lastComplete)
        return std::nullopt;
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // Only the same sprite order qualifies, so there may be no match even when specs exist.
        if (specs[i].orderIndex != m_lastComplete->orderIndex)
            continue;
        const int distance = std::abs(specs[i].width - width);
        // The strict comparison keeps the first of two equally near specs. For width 1400 among
        // 512, 1024 and 2048 the distances are 888, 376 and 648, so 1024 is chosen.
        if (!nearest || distance < std::abs(specs[*nearest].width - width))
            nearest = i;
    }
    return nearest;
}

QPoint SheetPacker::placementPosition(const PackableSprite& sprite, const TrialPlacement& placement,
                                      int borderPadding)
{
    // A sprite without variants has no offset to look up and goes to the inner corner of the
    // border. Otherwise border, trial position and the variant's offset add up: 2 + 10 + 3 gives x
    // = 15.
    if (sprite.variants.empty())
        return QPoint(borderPadding, borderPadding);
    const QPoint offset = sprite.boundsOffsets[std::size_t(placement.variant)];
    return QPoint(borderPadding + placement.x + offset.x(), borderPadding + placement.y + offset.y());
}

void SheetPacker::commit(const QList<const PolySprite*>& sprites, const PackProblem& problem,
                         const SheetSizePolicy& policy, const BestTrial& best)
{
    // A round without any usable result leaves every sprite unplaced.
    static const TrialPlacement unplaced;
    const std::vector<std::size_t>& order = problem.orders[std::size_t(best.trialSpec.orderIndex)];
    std::vector<const TrialPlacement*> byInput(order.size(), &unplaced);
    // Placements come in trial order, and order[k] is the input index of the k-th one: with order
    // 2, 0, 1 the first placement belongs to input sprite 2. When the sizes differ there is no
    // full set to map, and all entries stay unplaced.
    if (best.result.placements.size() == order.size())
        for (std::size_t k = 0; k < order.size(); ++k)
            byInput[order[k]] = &best.result.placements[k];
    // Can throw, so it comes before the old result is cleared.
    const QSize sheetSize = policy.sheetSize(QSize(best.result.usedWidth, best.result.usedHeight));

    m_resultPlacements.clear();
    m_resultUnplaced.clear();
    for (qsizetype i = 0; i < sprites.size(); ++i) {
        const TrialPlacement& placement = *byInput[std::size_t(i)];
        if (!placement.placed) {
            m_resultUnplaced.append(sprites[i]);
            continue;
        }
        const PackableSprite& sprite = *problem.sprites[std::size_t(i)];
        const int rotation = sprite.variants.empty() ? 0 : sprite.variants[std::size_t(placement.variant)].rotation;
        m_resultPlacements.append(SpritePlacement::atPosition(
            sprites[i], placementPosition(sprite, placement, m_options.borderPadding), rotation));
    }
    m_resultSheetSize = sheetSize;
}

} // namespace Polyvane
