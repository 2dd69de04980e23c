#pragma once

#include "BitMask.h"
#include "ContactHalo.h"
#include "MaskRun.h"

#include <array>
#include <vector>

namespace Polyvane {

// One rotation of a sprite with everything a trial tests, stamps and scores; read-only once built
// and shared by all trials.
struct SpriteVariant
{
    // Block heights of the two block-run levels, matching the sheet mask's block stages.
    static constexpr std::array<int, 2> blockHeights{8, 64};

    SpriteVariant(const BitMask& mask, int padding, int rotation);

    int rotation;
    int padding;
    BitMask mask;
    BitMask paddedMask;
    ContactHalo halo;
    quint64 maskHash;
    std::vector<MaskRun> runs;
    std::vector<int> rowLongestRun;
    std::vector<int> rowTestOrder;
    // [level][phase]: runs of the AND of each complete block of blockHeights[level] rows that
    // starts at row phase + k * blockHeights[level]; MaskRun::row is the block index k.
    std::array<std::vector<std::vector<MaskRun>>, 2> blockRuns;
    // [i]: bit p is set when runs[i] lies inside a run of blockRuns[0][p]; a position that passed
    // those block runs fits runs[i] too, so the row test skips it.
    std::vector<quint8> runBlockPhases;

private:
    void buildRuns();
    void buildBlockRuns();
    void buildRunBlockPhases();
};

} // namespace Polyvane
