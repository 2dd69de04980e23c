#pragma once

#include <QtGlobal>

#include <vector>

namespace Polyvane {

// The narrower sheet widths at which a trial would so far have made every placement decision
// alike. Its masks then agree on every column left of the narrower mask's edge, so only what reaches
// that edge tells the widths apart: a first fit or a chosen position the narrower mask cannot hold,
// or a scored position whose contact halo reads the first column beyond it. None unless built with
// the trial's width.
class AlikeWidths
{
public:
    AlikeWidths() = default;
    // Every width up to the trial's own, on masks with `padding` margin columns on either side.
    AlikeWidths(int width, int padding);

    // A first fit or the chosen position at x of a padded mask paddedWidth wide: narrower masks
    // that cannot hold it would scan on or choose another.
    void keepHeld(int x, int paddedWidth);
    // A position at x scored for contact: at the width whose mask ends where its halo reads, it
    // would score otherwise.
    void keepScore(int x, int paddedWidth);
    bool contains(int width) const;
    // The record of a trial at `width` that took over this trial's decisions: contains(width) holds.
    AlikeWidths narrowedTo(int width) const;

private:
    int m_width = 0;
    int m_padding = 0;
    int m_lowest = 1;
    // Bit per width below m_width: set where some score would differ.
    std::vector<quint64> m_scoredApart;
};

} // namespace Polyvane
