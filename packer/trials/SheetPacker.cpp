#include "SheetPacker.h"

#include "Error.h"
#include "SheetSizePolicy.h"
#include "TrialPacker.h"

namespace Polyvane {

namespace {

constexpr int maxPadding = 8192;

} // namespace

SheetPacker::SheetPacker(const PackOptions& options, ISheetSizeConstraints* sizeConstraints,
                         const IAbortCheck* abortCheck, ILogListener* logListener, int noSharedCutoff)
    : m_options(options), m_sizeConstraints(sizeConstraints), m_spriteCache(options),
      m_planner(options, abortCheck, logListener, noSharedCutoff, runPackTrial)
{
}

void SheetPacker::validatePadding() const
{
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
    validatePadding();
    const SheetSizePolicy policy(m_sizeConstraints, m_options.borderPadding, maxSize);
    const PackableSpriteList packables = m_spriteCache.sprites(sprites);
    const PackProblem problem = m_planner.makeProblem(packables, maxSize);
    const std::vector<TrialSpec> specs = m_planner.initialSpecs(problem, policy);
    if (specs.empty()) {
        const QSize emptySheet = policy.sheetSize(QSize(0, 0));
        m_resultPlacements.clear();
        m_resultUnplaced = sprites;
        m_resultSheetSize = emptySheet;
        return;
    }
    // Repeated specs run once, so they add no work.
    const std::vector<std::size_t> sources = repeatedTrialSources(problem, specs);
    std::size_t trials = 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        trials += sources[i] == i ? 1 : 0;
    m_planner.runner().setThreadLimit(
        TrialPlanner::threadsForWork(problem.sprites.size(), trials, m_options.threadCount));
    m_planner.runner().resetProgress(qint64(specs.size()));
    const BestTrial first = runTrials(problem, specs, 0, policy);
    commit(sprites, problem, policy, secondRound(problem, first, policy));
}

BestTrial SheetPacker::secondRound(const PackProblem& problem, const BestTrial& best, const SheetSizePolicy& policy)
{
    if (best.result.placedCount == int(problem.sprites.size()))
        return best;
    const std::vector<TrialSpec> refined = m_planner.refineSpecs(problem, best);
    if (refined.empty())
        return best;
    m_planner.runner().addTrials(qint64(refined.size()));
    const BestTrial second = runTrials(problem, refined, best.index + 1, policy);
    return second.result.placedCount > best.result.placedCount ? second : best;
}

BestTrial SheetPacker::runTrials(const PackProblem& problem, const std::vector<TrialSpec>& specs,
                                 std::size_t indexBase, const SheetSizePolicy& policy)
{
    std::vector<PackTrialResult> results = m_planner.runner().run(problem, specs, policy);
    BestTrial best;
    bool haveBest = false;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].cutOff)
            continue;
        BestTrial candidate;
        candidate.trialSpec = specs[i];
        candidate.index = indexBase + i;
        candidate.cost = policy.cost(QSize(results[i].usedWidth, results[i].usedHeight));
        candidate.result = std::move(results[i]);
        if (!haveBest || candidate.isBetterThan(best)) {
            best = std::move(candidate);
            haveBest = true;
        }
    }
    return best;
}

QPoint SheetPacker::placementPosition(const PackableSprite& sprite, const TrialPlacement& placement,
                                      int borderPadding)
{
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
    if (best.result.placements.size() == order.size())
        for (std::size_t k = 0; k < order.size(); ++k)
            byInput[order[k]] = &best.result.placements[k];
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
