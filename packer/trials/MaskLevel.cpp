#include "MaskLevel.h"

#include <algorithm>

namespace Polyvane {

MaskLevel::MaskLevel(int wordsPerRow, int blockShift)
    : m_wordsPerRow(wordsPerRow)
    , m_blockShift(blockShift)
    , m_blockMask((1 << blockShift) - 1)
{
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
