#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace Polyvane {

// A bit matrix that grows downwards in blocks of 2^blockShift rows; rows never move once made.
// Copies share their blocks until one side writes to a block: trials keep and take up many states
// that differ in a few blocks only. Reading rows is safe from any thread; writing only from the
// thread that owns the matrix.
class MaskLevel
{
public:
    // Blocks of 32 rows: a copy shares all but the few blocks a trial then stamps into.
    static constexpr int defaultBlockShift = 5;

    explicit MaskLevel(int wordsPerRow, int blockShift = defaultBlockShift);
    // Shares every row.
    MaskLevel(const MaskLevel& other) : MaskLevel(other, other.m_rows) {}
    // Shares the first `rows` rows.
    MaskLevel(const MaskLevel& other, int rows);
    MaskLevel(MaskLevel&&) = default;
    MaskLevel& operator=(const MaskLevel&) = delete;
    MaskLevel& operator=(MaskLevel&&) = default;

    // Bytes that `rows` rows take in whole blocks.
    static qint64 bytesFor(int wordsPerRow, int blockShift, int rows);

    int wordsPerRow() const { return m_wordsPerRow; }
    int rows() const { return m_rows; }
    // Whole blocks, shared ones included.
    qint64 byteSize() const;

    // Makes the blocks of rows firstRow .. lastRow this matrix's own, so they may be written.
    void own(int firstRow, int lastRow);
    // For writing: only rows made own since the last copy.
    quint64* row(int r) { return rowStart(r); }
    const quint64* row(int r) const { return const_cast<MaskLevel*>(this)->rowStart(r); }

    // Appends `count` rows, each a copy of the wordsPerRow words at rowTemplate.
    void appendRows(int count, const quint64* rowTemplate);
    // Appends `count` rows that the caller writes before anything reads them.
    void appendUnwrittenRows(int count);

private:
    quint64* rowStart(int r)
    {
        return m_blocks[std::size_t(r >> m_blockShift)].get() + qsizetype(r & m_blockMask) * m_wordsPerRow;
    }
    std::size_t blockWords() const { return (std::size_t(1) << m_blockShift) * std::size_t(m_wordsPerRow); }

    int m_wordsPerRow;
    int m_blockShift;
    int m_blockMask;
    int m_rows = 0;
    std::vector<std::shared_ptr<quint64[]>> m_blocks;
};

} // namespace Polyvane
