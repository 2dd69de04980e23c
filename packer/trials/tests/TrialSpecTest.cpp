#include "TrialSpec.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Polyvane;

namespace {

TEST(TrialSpec, defaultHasGridOne)
{
    const TrialSpec spec;
    EXPECT_EQ(spec.width, 0);
    EXPECT_EQ(spec.placementGrid, 1);
    EXPECT_FALSE(spec.requireAllPlaced);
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
        TrialSpec spec;
        spec.placementGrid = c.grid;
        spec.estimatedHeight = c.estimated;
        spec.maxHeight = c.maxHeight;
        EXPECT_EQ(spec.heightBound(c.tallest, c.limit), c.expected) << c.estimated << " " << c.tallest;
    }
}

} // namespace
