#include "MaskLevel.h"

#include <algorithm>

namespace Polyvane {

MaskLevel::MaskLevel(int wordsPerRow, int blockShift)
    : m_wordsPerRow(wordsPerRow)
    , m_blockShift(blockShift)
    , m_blockMask((1 << blockShift) - 1)
{
}

MaskLevel::MaskLevel(const MaskLevel& other, int rows)
    : m_wordsPerRow(other.m_wordsPerRow)
    , m_blockShift(other.m_blockShift)
    , m_blockMask(other.m_blockMask)
    , m_rows(rows)
{
    const std::size_t blockWords = (std::size_t(1) << m_blockShift) * std::size_t(m_wordsPerRow);
    const std::size_t blocks = (std::size_t(rows) + std::size_t(m_blockMask)) >> m_blockShift;
    m_blocks.reserve(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        m_blocks.push_back(std::make_unique_for_overwrite<quint64[]>(blockWords));
        // Rows past the last are never written, so never read either.
        const qint64 rows = std::min<qint64>(qint64(1) << m_blockShift, m_rows - (qint64(b) << m_blockShift));
        std::copy_n(other.m_blocks[b].get(), std::size_t(rows) * std::size_t(m_wordsPerRow), m_blocks.back().get());
    }
}

qint64 MaskLevel::bytesFor(int wordsPerRow, int blockShift, int rows)
{
    const qint64 blockRows = qint64(1) << blockShift;
    const qint64 blocks = (qint64(rows) + blockRows - 1) / blockRows;
    return qint64(wordsPerRow) * blocks * blockRows * 8;
}

qint64 MaskLevel::byteSize() const
{
    return qint64(m_blocks.size()) * (qint64(1) << m_blockShift) * m_wordsPerRow * 8;
}

void MaskLevel::appendRows(int count, const quint64* rowTemplate)
{
    const int target = m_rows + count;
    const std::size_t blockWords = (std::size_t(1) << m_blockShift) * std::size_t(m_wordsPerRow);
    while (qint64(m_blocks.size()) << m_blockShift < target)
        m_blocks.push_back(std::make_unique_for_overwrite<quint64[]>(blockWords));
    for (int r = m_rows; r < target; ++r)
        std::copy_n(rowTemplate, m_wordsPerRow, rowStart(r));
    m_rows = target;
}

} // namespace Polyvane
