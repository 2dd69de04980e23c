/*
 * Stores bit rows in shared blocks and copies a block only before it is written. Copying a level
 * copies block pointers; own later replaces each block in its range that another level still
 * holds. Appending calls own for a partly filled last block, adds fresh blocks and raises m_rows
 * last, so that own still copies by the old row count.
 */
#include "MaskLevel.h"

#include <algorithm>
#include <atomic>

namespace Polyvane {

MaskLevel::MaskLevel(int wordsPerRow, int blockShift)
    : m_wordsPerRow(wordsPerRow)
    , m_blockShift(blockShift)
    , m_blockMask((1 << blockShift) - 1)
{
}

// Rounds up to whole blocks: 40 rows at shift 5 take (40 + 31) >> 5 = 2. m_blocks must stay
// declared after the shift and mask that its initializer reads.
MaskLevel::MaskLevel(const MaskLevel& other, int rows)
    : m_wordsPerRow(other.m_wordsPerRow)
    , m_blockShift(other.m_blockShift)
    , m_blockMask(other.m_blockMask)
    , m_rows(rows)
    , m_blocks(other.m_blocks.begin(),
               other.m_blocks.begin() + qsizetype((std::size_t(rows) + std::size_t(m_blockMask)) >> m_blockShift))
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

void MaskLevel::own(int firstRow, int lastRow)
{
    for (int index = firstRow >> m_blockShift; index <= lastRow >> m_blockShift; ++index) {
        std::shared_ptr<quint64[]>& block = m_blocks[std::size_t(index)];
        if (block.use_count() == 1) {
            // Another thread may just have let go of the block: its reads come before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
            continue;
        }
        auto own = std::make_shared_for_overwrite<quint64[]>(blockWords());
        // Rows past the last are never read before appendRows writes them.
        const qint64 rows = std::min<qint64>(qint64(1) << m_blockShift, m_rows - (qint64(index) << m_blockShift));
        std::copy_n(block.get(), std::size_t(std::max<qint64>(rows, 0)) * std::size_t(m_wordsPerRow), own.get());
        block = std::move(own);
    }
}

void MaskLevel::appendRows(int count, const quint64* rowTemplate)
{
    const int first = m_rows;
    appendUnwrittenRows(count);
    for (int r = first; r < m_rows; ++r)
        std::copy_n(rowTemplate, m_wordsPerRow, rowStart(r));
}

void MaskLevel::appendUnwrittenRows(int count)
{
    const int target = m_rows + count;
    if (count <= 0)
        return;
    // With 40 rows, adding 30 makes the target 70: block 1 (rows 32 .. 63) is made own, then one
    // block is added. When the last block is full, the range is empty and own does nothing.
    own(m_rows, std::min<int>(target - 1, int(m_blocks.size() << m_blockShift) - 1));
    while (qint64(m_blocks.size()) << m_blockShift < target)
        m_blocks.push_back(std::make_shared_for_overwrite<quint64[]>(blockWords()));
    m_rows = target;
}

} // namespace Polyvane
