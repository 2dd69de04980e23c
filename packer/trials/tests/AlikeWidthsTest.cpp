#include "GeneratedSprites.h"
#include "MaskMemoryBudget.h"
#include "PackableSprite.h"
#include "TrialPacker.h"
#include "TrialSnapshotStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

constexpr int padding = 2;
constexpr int sheetWidth = 170;

struct AlikeFixture
{
    explicit AlikeFixture(SpriteSetKind kind, unsigned seed) : sources(generateSprites(kind, 70, seed))
    {
        for (const std::unique_ptr<TestSprite>& source : sources) {
            prepared.push_back(std::make_unique<PackableSprite>(source.get(), padding, true, 0, true));
            order.push_back(prepared.back().get());
        }
        std::stable_sort(order.begin(), order.end(), [](const PackableSprite* a, const PackableSprite* b) {
            return a->pixelCount > b->pixelCount;
        });
        qint64 pixels = 0;
        for (const PackableSprite* sprite : order)
            pixels += sprite->pixelCount;
        // Room for the pixels but hardly for the padding: the trials fill the sheet, and some fail.
        height = int(pixels * 5 / 4 / sheetWidth);
    }

    PackTrialResult run(const PackableSpriteList& sprites, int width, TrialSnapshotStore* store = nullptr,
                        std::vector<std::size_t> snapshotPoints = {})
    {
        TrialSpec trialSpec;
        trialSpec.width = width;
        trialSpec.maxHeight = height;
        trialSpec.estimatedHeight = height;
        trialSpec.shapePadding = padding;
        trialSpec.requireAllPlaced = true;
        TrialPacker packer(sprites, trialSpec, nullptr, TrialCutoff(), memory, PackGoal::AnyComplete, store,
                           std::move(snapshotPoints));
        return packer.run();
    }

    SpriteList sources;
    std::vector<std::unique_ptr<PackableSprite>> prepared;
    PackableSpriteList order;
    int height = 0;
    MaskMemoryBudget memory{0};
};

} // namespace

// Every narrower width a fit-check trial counts as alike, checked against a trial run at that width:
// it places the same sprites at the same spots and, where the wider one failed, fails as well. A
// trial continued from an earlier state counts the decisions that state holds.
TEST(AlikeWidths, narrowerTrialsCountedAlikePlaceLikeTheWiderOneAndFailWhereItFails)
{
    constexpr int width = sheetWidth;
    int claimed = 0;
    for (const SpriteSetKind kind : allSpriteSetKinds()) {
        // Among the concave shapes of seed 24, a sprite goes right of its first fit, further than a
        // narrower mask reaches.
        for (const unsigned seed : {1u, 2u, 24u}) {
            SCOPED_TRACE(std::string(spriteSetName(kind)) + ", seed " + std::to_string(seed));
            AlikeFixture f(kind, seed);
            // The same leading sprites with the order's last ones left out: the second trial continues
            // from the state the first kept.
            const PackableSpriteList longer = f.order;
            const PackableSpriteList shorter(f.order.begin(), f.order.end() - 5);
            TrialSnapshotStore store(qint64(1) << 30);
            std::vector<std::pair<PackableSpriteList, PackTrialResult>> wider;
            // Kept late, where the decisions before it rule out most widths.
            const std::size_t point = std::max(1, f.run(longer, width).placedCount * 3 / 4);
            wider.emplace_back(longer, f.run(longer, width, &store, {point}));
            wider.emplace_back(shorter, f.run(shorter, width, &store));
            ASSERT_GT(store.resumedSprites(), 0);
            for (const auto& [sprites, result] : wider) {
                const bool failed = result.placedCount < int(sprites.size());
                for (int narrower = width - 40; narrower < width; ++narrower) {
                    if (!result.alikeWidths.contains(narrower))
                        continue;
                    SCOPED_TRACE("width " + std::to_string(narrower));
                    ++claimed;
                    const PackTrialResult alike = f.run(sprites, narrower);
                    ASSERT_LE(alike.placedCount, result.placedCount);
                    EXPECT_TRUE(std::equal(alike.placements.begin(), alike.placements.begin() + alike.placedCount,
                                           result.placements.begin()));
                    if (failed) {
                        EXPECT_LT(alike.placedCount, int(sprites.size()));
                    }
                }
            }
        }
    }
    EXPECT_GT(claimed, 0);
}
