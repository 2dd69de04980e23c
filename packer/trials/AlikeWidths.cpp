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

} // namespace Polyvane
