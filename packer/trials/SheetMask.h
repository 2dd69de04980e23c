#pragma once

#include "MaskCells.h"
#include "MaskGeometry.h"
#include "MaskLevel.h"

#include <QPoint>
#include <array>
#include <climits>
#include <vector>

namespace Polyvane {

struct SpriteVariant;

// The free cells of one trial's sheet, with a margin of `padding` cells on every side. A set bit
// means free; bits right of the width are clear, so everything beyond counts as occupied.
// Level k marks where a free run of 2^k cells starts; the two block stages summarise 8 and 64 rows,
// so the placement search can reject rows in bulk. Grows downwards on demand; stamping only
// ever occupies cells. Used by one thread.
class SheetMask
{
public:
    explicit SheetMask(const MaskGeometry& geometry);
    // The mask of this geometry's sheet holding the stamps of cells, with the rows of cells: the
    // rows below are free, so growing it gives the very rows a mask stamped alike has there. The
    // cells may come from a wider sheet of the same stride, as long as no stamp reaches past this
    // sheet's width.
    SheetMask(const MaskGeometry& geometry, const MaskCells& cells);

    // Appends free rows up to min(rows, rowLimit).
    void growTo(int rows);
    // Caps later growth at height + 2 * padding + 1 rows; the limit never rises.
    int setHeightLimit(int height);
    // The rows down to the lowest stamp, sharing their blocks.
    MaskCells cells() const;
    // Occupies the variant's unpadded mask; position is the padded mask's top-left in mask coordinates.
    void stamp(const SpriteVariant& variant, QPoint position);
    // Halo cells of the padded mask at position that touch occupied cells or the top and left edges.
    int contactScore(const SpriteVariant& variant, QPoint position) const;
    // Whether the padded mask at position covers an occupied cell.
    bool collides(const SpriteVariant& variant, QPoint position) const;
    // An upper bound of the cells later stamps can still occupy: a stamped cell lies inside its
    // padded mask, so it needs `padding` free cells on both sides in its row, within the rows the
    // mask has or may still grow to.
    qint64 stampableCells() const;
    qint64 memoryUsage() const;

    int padding() const { return m_padding; }
    int width() const { return m_width; }
    int rowLimit() const { return m_rowLimit; }
    int rows() const { return m_rows; }
    int wordsPerRow() const { return m_wordsPerRow; }
    int stride() const { return m_stride; }
    int levelCount() const { return m_levelCount; }
    int maxRow() const { return m_maxRow; }
    // The longest run of free cells of each row, indexed by row.
    const int* longestFreeRuns() const { return m_longestFreeRun.data(); }
    const quint64* levelRow(int level, int row) const { return m_levels[std::size_t(level)].row(row); }
    const quint64* stageRow(int stage, int level, int row) const
    {
        return m_stages[std::size_t(stage)][std::size_t(level)].row(row);
    }
    int stageRows(int stage) const { return m_stages[std::size_t(stage)][0].rows(); }


private:
    // Levels and stages of `rows` rows, as growTo makes them.
    void addRows(int rows);
    int longestFreeRunOf(const quint64* row) const;
    // The length of the level runs that stampable cells are counted from.
    int stampableRunPart() const;
    // Stampable cells among the columns firstColumn (a multiple of 64) .. endColumn - 1.
    int stampableCellsOf(int row, int firstColumn = 0, int endColumn = INT_MAX) const;
    // next = prev AND prev shifted by 2^(k-1) cells, over words firstWord .. lastWord.
    static void buildLevelWords(const quint64* prev, quint64* next, int k, int firstWord, int lastWord);
    // Copies of a mask share their rows; the rows a stamp changes become this mask's own first.
    void ownRows(int firstRow, int lastRow);
    void rebuildLevels(std::vector<MaskLevel>& list, int row, int firstWord, int lastWord);
    void refresh(int firstRow, int lastRow, int firstWord, int lastWord);
    // The block stages over fine rows firstRow .. lastRow.
    void refreshStages(int firstRow, int lastRow, int firstWord, int lastWord);
    void buildRowTemplates();
    void combineRows(const MaskLevel& source, int firstSourceRow, int endSourceRow, quint64* target,
                     int firstWord, int lastWord);

    int m_padding;
    int m_width;
    int m_rowLimit;
    int m_rows = 0;
    int m_wordsPerRow;
    int m_stride;
    int m_levelCount;
    int m_maxRow = -1;
    std::vector<std::vector<quint64>> m_rowTemplates;
    std::vector<MaskLevel> m_levels;
    std::array<std::vector<MaskLevel>, 2> m_stages;
    std::vector<int> m_longestFreeRun;
    std::vector<int> m_stampableCells;
};

} // namespace Polyvane
