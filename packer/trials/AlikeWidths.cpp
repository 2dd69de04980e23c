#include "AlikeWidths.h"

#include <algorithm>

namespace Polyvane {

AlikeWidths::AlikeWidths(int width, int padding)
    : m_width(std::max(0, width)), m_padding(padding), m_scoredApart(std::size_t(m_width + 63) / 64, 0)
{
}

// A mask for sheet width w spans w + 2 * padding columns, so a padded mask at x fits it while
// x + paddedWidth <= w + 2 * padding, and its halo's last column x + paddedWidth lies beyond it
// at equality.
void AlikeWidths::keepHeld(int x, int paddedWidth)
{
    m_lowest = std::max(m_lowest, x + paddedWidth - 2 * m_padding);
}

void AlikeWidths::keepScore(int x, int paddedWidth)
{
    const int width = x + paddedWidth - 2 * m_padding;
    if (width >= m_lowest && width < m_width)
        m_scoredApart[std::size_t(width) / 64] |= quint64(1) << (width % 64);
}

bool AlikeWidths::contains(int width) const
{
    if (width < m_lowest || width > m_width)
        return false;
    return width == m_width || !(m_scoredApart[std::size_t(width) / 64] >> (width % 64) & 1);
}

AlikeWidths AlikeWidths::narrowedTo(int width) const
{
    AlikeWidths narrowed(width, m_padding);
    narrowed.m_lowest = m_lowest;
    std::copy_n(m_scoredApart.begin(), narrowed.m_scoredApart.size(), narrowed.m_scoredApart.begin());
    // Widths from `width` on are the narrowed trial's own and wider ones: none is recorded apart.
    if (width % 64 != 0)
        narrowed.m_scoredApart.back() &= ~quint64(0) >> (64 - width % 64);
    return narrowed;
}

} // namespace Polyvane
