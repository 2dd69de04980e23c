#include "TrialSpec.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Polyvane;

namespace {

TEST(TrialSpec, defaultHasGridOne)
{
    const TrialSpec trialSpec;
    EXPECT_EQ(trialSpec.width, 0);
    EXPECT_EQ(trialSpec.placementGrid, 1);
    EXPECT_FALSE(trialSpec.requireAllPlaced);
}

TEST(TrialSpec, heightBoundTable)
{
    const struct
    {
        int grid;
        int estimated;
        int maxHeight;
        int tallest;
        std::optional<int> limit;
        int expected;
    } cases[] = {
        {1, 100, 1000, 20, std::nullopt, 120},
        {4, 100, 1000, 20, std::nullopt, 123},
        {0, 100, 1000, 20, std::nullopt, 120},
        {1, 100, 1000, 20, 50, 51},
        {1, 100, 1000, 20, 119, 120},
        {1, 100, 1000, 20, 500, 120},
        {1, 900, 1000, 200, std::nullopt, 1000},
        {1, INT_MAX - 1, INT_MAX, INT_MAX, std::nullopt, INT_MAX},
        {1, 100, 1000, 20, INT_MAX, 120},
    };
    for (const auto& c : cases) {
        TrialSpec trialSpec;
        trialSpec.placementGrid = c.grid;
        trialSpec.estimatedHeight = c.estimated;
        trialSpec.maxHeight = c.maxHeight;
        EXPECT_EQ(trialSpec.heightBound(c.tallest, c.limit), c.expected) << c.estimated << " " << c.tallest;
    }
}

} // namespace
