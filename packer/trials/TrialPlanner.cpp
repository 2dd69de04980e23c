/*
 * Decides which sheet widths and sprite orders are tried. makeProblem comes first: it sorts the
 * sprites in each order and works out the limits and areas that the other steps read. initialSpecs
 * then pairs a spread of widths, centred on the side of a square of the padded area, with each
 * order, and refineSpecs adds trials at the full width once a best trial is known. Sorting and
 * joinIndex share orderKey, so a change to the keys affects both.
 */
#include "TrialPlanner.h"

#include "BestTrial.h"
#include "Error.h"
#include "PackableSprite.h"
#include "SheetSizePolicy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace Polyvane {

namespace {

// 0.25 x 16^(i/23): from a quarter to four times the side of the padded area's square.
constexpr std::array<double, 24> widthFactors{
    0.25,
    0.28202853495757746,
    0.31816037812127002,
    0.35892122129236265,
    0.40490410482507799,
    0.45677804592850452,
    0.51529777237600471,
    0.58131470324043133,
    0.65578933641679105,
    0.73980522316171804,
    0.83458473296905189,
    0.94150683814889102,
    1.062127176862691,
    1.19820068651685,
    1.3517071368140432,
    1.5248799339494652,
    1.7202386150319007,
    1.940625505499596,
    2.1892470728694375,
    2.4697205784861294,
    2.7861267060200947,
    3.143068932420114,
    3.5457405051244879,
    4.0,
};

// Puts two lengths into one key, the first deciding and the second breaking ties: 300 x 200 under
// order 1 gives 30000200. This ordering holds while the second length is below 100000.
constexpr qint64 keyShift = 100000;

qint64 orderKey(const PackableSprite& sprite, int order)
{
    // Key 0 sorts sprites without variants behind those with a positive key.
    if (sprite.variants.empty())
        return 0;
    const qint64 w = sprite.width();
    const qint64 h = sprite.height();
    switch (order) {
    case 0:
        return w * h;
    case 1:
        return std::max(w, h) * keyShift + std::min(w, h);
    case 2:
        return h * keyShift + w;
    case 3:
        return w * keyShift + h;
    case 4:
        return qint64(int(w) + int(h)) * keyShift + std::max(w, h);
    default:
        return sprite.pixelCount;
    }
}

std::vector<std::size_t> sortedOrder(const PackableSpriteList& sprites, int order)
{
    std::vector<qint64> keys(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
        keys[i] = orderKey(*sprites[i], order);
    std::vector<std::size_t> indices(sprites.size());
    std::iota(indices.begin(), indices.end(), std::size_t(0));
    // Largest key first; equal keys keep their input order, so the same input gives the same
    // order.
    std::stable_sort(indices.begin(), indices.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
    return indices;
}

} // namespace

TrialPlanner::TrialPlanner(const PackOptions& options, const IAbortCheck* abortCheck, ILogListener* logListener,
                           int noSharedCutoff, TrialFunction trialFunction)
    : m_options(options),
      m_runner(abortCheck, logListener, options.memoryBudget, noSharedCutoff, std::move(trialFunction),
               options.threadCount)
{
}

int TrialPlanner::threadsForWork(std::size_t spriteCount, std::size_t trialCount, int threadCount)
{
    const std::size_t placements = spriteCount * trialCount;
    // Rounds down but never below one: work enough for 2.9 threads gets two.
    const std::size_t deserved = std::max<std::size_t>(1, placements / placementsPerThread);
    return int(std::min(deserved, std::size_t(effectiveThreadCount(threadCount))));
}

double TrialPlanner::paddedArea(int shapePadding, const PackableSpriteList& sprites)
{
    double area = 0.0;
    for (const PackableSprite* sprite : sprites)
        if (!sprite->variants.empty())
            area += double(sprite->width() + shapePadding) * double(sprite->height() + shapePadding);
    return area;
}

PackProblem TrialPlanner::makeProblem(const PackableSpriteList& sprites, QSize maxSize) const
{
    PackProblem problem;
    problem.sprites = sprites;
    for (int order = 0; order < orderCount; ++order) {
        std::vector<std::size_t> indices = sortedOrder(sprites, order);
        PackableSpriteList ordered;
        ordered.reserve(indices.size());
        for (std::size_t index : indices)
            ordered.push_back(sprites[index]);
        // Moved only after the loop above has read it. Entry k of orders and entry k of
        // orderedSprites describe the same order.
        problem.orders.push_back(std::move(indices));
        problem.orderedSprites.push_back(std::move(ordered));
    }
    // A fixed side of 0 or less leaves that side free up to maxSize.
    const int widthLimit = m_options.fixedSize.width() > 0 ? m_options.fixedSize.width() : maxSize.width();
    const int heightLimit = m_options.fixedSize.height() > 0 ? m_options.fixedSize.height() : maxSize.height();
    // A limit of 1024 with border 4 leaves 1016. A wide border can bring this to 0 or below, for
    // which initialSpecs plans nothing.
    problem.maxWidth = widthLimit - 2 * m_options.borderPadding;
    problem.maxHeight = heightLimit - 2 * m_options.borderPadding;
    problem.totalArea = paddedArea(m_options.shapePadding, sprites);
    problem.maxVariantExtent = maxVariantExtent(sprites);
    problem.minimumSheetWidth = minimumSheetWidth(sprites);
    problem.widestMask = widestMask(sprites);
    return problem;
}

// Counts the leading sprites that stay in front when the joining ones are sorted in. Keys 900,
// 700, 700 and 400 with joining keys 700 and 300 give 3. Ties count as staying in front, which
// matches the stable sort when the joining sprites stand later in the input.
std::size_t TrialPlanner::joinIndex(const PackProblem& problem, int orderIndex, const PackableSpriteList& joining)
{
    const PackableSpriteList& ordered = problem.orderedSprites[std::size_t(orderIndex)];
    if (joining.empty())
        return ordered.size();
    qint64 first = orderKey(*joining.front(), orderIndex);
    for (const PackableSprite* sprite : joining)
        first = std::max(first, orderKey(*sprite, orderIndex));
    const auto joined = std::partition_point(ordered.begin(), ordered.end(),
                                             [first, orderIndex](const PackableSprite* sprite) {
                                                 return orderKey(*sprite, orderIndex) >= first;
                                             });
    return std::size_t(joined - ordered.begin());
}

std::vector<int> TrialPlanner::candidateWidths(const PackProblem& problem, const SheetSizePolicy& policy) const
{
    if (m_options.fixedSize.width() > 0)
        return {problem.maxWidth};
    const double side = std::sqrt(problem.totalArea);
    std::vector<int> widths;
    for (double factor : widthFactors) {
        const qint64 scaled = std::lround(side * factor);
        // The upper limit is applied last, so maxWidth wins even over a larger minimum sheet
        // width.
        const int width = int(std::min<qint64>(problem.maxWidth,
                                               std::max({scaled, qint64(problem.minimumSheetWidth), qint64(1)})));
        // The factors ascend, so equal widths are neighbours and a look at the last one is enough.
        // With side 1000 and maxWidth 1000, all factors above 1 collapse into a single width.
        if (widths.empty() || widths.back() != width)
            widths.push_back(width);
    }
    if (const std::optional<int> flat = flatWidth(problem, policy, widths.back()))
        widths.push_back(*flat);
    return widths;
}

std::optional<int> TrialPlanner::flatWidth(const PackProblem& problem, const SheetSizePolicy& policy, int widest)
{
    // Adds a width only if the widest mask exceeds the planned widths and still fits. This also
    // guarantees ordered bounds for the clamp below.
    if (problem.widestMask <= widest || problem.widestMask > problem.maxWidth)
        return std::nullopt;
    QSize sheet;
    try {
        sheet = policy.sheetSize(QSize(problem.widestMask, 0));
    } catch (const Error&) {
        // No sheet size for this width means one candidate less, not a failed plan.
        return std::nullopt;
    }
    return std::clamp(sheet.width() - 2 * policy.borderPadding(), problem.widestMask, problem.maxWidth);
}

TrialSpec TrialPlanner::makeSpec(const PackProblem& problem, int width, int orderIndex) const
{
    TrialSpec trialSpec;
    trialSpec.width = width;
    trialSpec.maxHeight = problem.maxHeight;
    // Adds a tenth for gaps: area 90000 at width 400 gives 247.5, so 248 rows. The cap is applied
    // before the conversion to int, so a huge area cannot overflow it. The width must be positive.
    trialSpec.estimatedHeight = int(std::min(std::ceil(problem.totalArea * 1.1 / width), double(problem.maxHeight)));
    trialSpec.shapePadding = m_options.shapePadding;
    trialSpec.placementGrid = m_options.placementGrid;
    trialSpec.borderPadding = m_options.borderPadding;
    trialSpec.requireAllPlaced = m_options.requireAllPlaced;
    trialSpec.orderIndex = orderIndex;
    return trialSpec;
}

std::vector<TrialSpec> TrialPlanner::initialSpecs(const PackProblem& problem, const SheetSizePolicy& policy) const
{
    // Stops here because a limit of 0 or less would otherwise reach makeSpec as a width to divide
    // by.
    if (problem.sprites.empty() || problem.maxWidth <= 0 || problem.maxHeight <= 0)
        return {};
    std::vector<TrialSpec> specs;
    for (int width : candidateWidths(problem, policy))
        for (int order = 0; order < orderCount; ++order)
            specs.push_back(makeSpec(problem, width, order));
    return specs;
}

std::vector<TrialSpec> TrialPlanner::refineSpecs(const PackProblem& problem, const BestTrial& best) const
{
    if (best.trialSpec.width >= problem.maxWidth)
        return {};
    // When sprites may be left out, the winning order alone is tried at full width; otherwise all
    // orders are.
    if (!m_options.requireAllPlaced)
        return {makeSpec(problem, problem.maxWidth, best.trialSpec.orderIndex)};
    return widestSpecs(problem);
}

std::vector<TrialSpec> TrialPlanner::widestSpecs(const PackProblem& problem) const
{
    std::vector<TrialSpec> specs;
    for (int order = 0; order < orderCount; ++order)
        specs.push_back(makeSpec(problem, problem.maxWidth, order));
    return specs;
}

} // namespace Polyvane
