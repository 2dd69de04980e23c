#pragma once

#include "PackOptions.h"
#include "PackProblem.h"
#include "TrialRunner.h"
#include "TrialSpec.h"

#include <QSize>

#include <optional>
#include <vector>

namespace Polyvane {

struct BestTrial;
class SheetSizePolicy;

// Turns prepared sprites into a packing problem and the specs of its trial rounds: 24 widths
// spread geometrically around the side of the padded area (and one that lets the longest sprite
// lie flat, when none of them does), each with all six sprite orders, then, when sprites were
// left over, a round at the widest allowed sheet.
class TrialPlanner
{
public:
    TrialPlanner(const PackOptions& options, const IAbortCheck* abortCheck, ILogListener* logListener,
                 int noSharedCutoff, TrialFunction trialFunction);

    PackProblem makeProblem(const PackableSpriteList& sprites, QSize maxSize) const;
    // Empty when there is nothing to pack or no usable width or height.
    std::vector<TrialSpec> initialSpecs(const PackProblem& problem, const SheetSizePolicy& policy) const;
    // Empty when the first round's winner is already as wide as allowed.
    std::vector<TrialSpec> refineSpecs(const PackProblem& problem, const BestTrial& best) const;
    // Every order at the widest allowed sheet: the second round when every sprite must be placed.
    std::vector<TrialSpec> widestSpecs(const PackProblem& problem) const;

    std::vector<int> candidateWidths(const PackProblem& problem, const SheetSizePolicy& policy) const;
    // Long thin sprites (a few strips far longer than the side of the whole area) make every
    // spread width too narrow for them to lie flat; standing, they make the sheet as tall as
    // they are, which costs more than a wide flat sheet once sides round up to powers of two.
    // The widest width whose sheet width is the one the widest mask needs: any narrower width of
    // that sheet costs the same and holds less. None when a width up to widest already takes the
    // widest mask or no allowed sheet does.
    static std::optional<int> flatWidth(const PackProblem& problem, const SheetSizePolicy& policy, int widest);
    // Sum of (width + padding) x (height + padding) over the sprites that have variants.
    static double paddedArea(int shapePadding, const PackableSpriteList& sprites);
    TrialSpec makeSpec(const PackProblem& problem, int width, int orderIndex) const;
    // Where the first of `joining` would stand in the problem's order orderIndex if those sprites
    // were added after the problem's own: on equal keys the problem's sprites stay first.
    static std::size_t joinIndex(const PackProblem& problem, int orderIndex, const PackableSpriteList& joining);

    // Threads a round of trialCount trials over spriteCount sprites deserves, at most threadCount
    // (below 1: one per core): a thread must have enough placements to do to repay starting it.
    // Repeated specs count once.
    static int threadsForWork(std::size_t spriteCount, std::size_t trialCount, int threadCount);

    TrialRunner& runner() { return m_runner; }
    const TrialRunner& runner() const { return m_runner; }

    static constexpr int orderCount = 6;
    static constexpr std::size_t placementsPerThread = 250;

private:
    PackOptions m_options;
    TrialRunner m_runner;
};

} // namespace Polyvane
