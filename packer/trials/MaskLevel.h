#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace Polyvane {

// A bit matrix that grows downwards in blocks of 2^blockShift rows; rows never move once made.
class MaskLevel
{
public:
    explicit MaskLevel(int wordsPerRow, int blockShift = 8);
    // Copies every row.
    MaskLevel(const MaskLevel& other) : MaskLevel(other, other.m_rows) {}
    // Copies the first `rows` rows.
    MaskLevel(const MaskLevel& other, int rows);
    MaskLevel(MaskLevel&&) = default;
    MaskLevel& operator=(const MaskLevel&) = delete;
    MaskLevel& operator=(MaskLevel&&) = default;

    // Bytes that `rows` rows take in whole blocks.
    static qint64 bytesFor(int wordsPerRow, int blockShift, int rows);

    int wordsPerRow() const { return m_wordsPerRow; }
    int rows() const { return m_rows; }
    qint64 byteSize() const;

    quint64* row(int r) { return rowStart(r); }
    const quint64* row(int r) const { return const_cast<MaskLevel*>(this)->rowStart(r); }

    // Appends `count` rows, each a copy of the wordsPerRow words at rowTemplate.
    void appendRows(int count, const quint64* rowTemplate);

private:
    quint64* rowStart(int r)
    {
        return m_blocks[std::size_t(r >> m_blockShift)].get() + qsizetype(r & m_blockMask) * m_wordsPerRow;
    }

    int m_wordsPerRow;
    int m_blockShift;
    int m_blockMask;
    int m_rows = 0;
    std::vector<std::unique_ptr<quint64[]>> m_blocks;
};

} // namespace Polyvane
