#pragma once

#include <QtGlobal>
#include <vector>

namespace Polyvane {

// A bit matrix of 64-bit words, row-major: pixel (x, y) is bit x % 64 of word x / 64 of row y,
// least significant bit first. Bits right of the width stay clear, so whole words can be compared,
// hashed and shifted without masking.
class BitMask
{
public:
    BitMask() = default;
    BitMask(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int wordsPerRow() const { return m_wordsPerRow; }
    const std::vector<quint64>& words() const { return m_words; }

    bool test(int x, int y) const { return (row(y)[x >> 6] >> (x & 63)) & 1u; }
    void set(int x, int y) { row(y)[x >> 6] |= quint64(1) << (x & 63); }
    void clear(int x, int y) { row(y)[x >> 6] &= ~(quint64(1) << (x & 63)); }
    // Sets pixels x0 .. x1 - 1 of row y, clipped to the mask.
    void setSpan(int x0, int x1, int y);

    quint64* row(int y) { return m_words.data() + qsizetype(y) * m_wordsPerRow; }
    const quint64* row(int y) const { return m_words.data() + qsizetype(y) * m_wordsPerRow; }

    // Bits `start` .. `start` + 63 of a row, as one word; the row holds the word after the
    // start's unless the start is word-aligned.
    static quint64 window(const quint64* row, int start)
    {
        const int word = start >> 6;
        const int shift = start & 63;
        if (shift == 0)
            return row[word];
        return (row[word] >> shift) | (row[word + 1] << (64 - shift));
    }

    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    int count() const;
    quint64 hash() const;

    // Every set pixel grows into a (2d+1) x (2d+1) square; the frame widens by d on each side.
    BitMask dilated(int d) const;
    // A quarter turn clockwise (y down): pixel (x, y) moves to (height-1-y, x).
    BitMask rotated90() const;

    bool operator==(const BitMask& other) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    int m_wordsPerRow = 0;
    std::vector<quint64> m_words;
};

// Over one row of n words: dst pixel x |= src pixel x + s; pixels beyond the row count as clear.
// dst may equal src.
void orShiftedLeft(quint64* dst, const quint64* src, int n, int s);
// Over one row of n words: dst pixel x |= src pixel x - s; pixels left of 0 count as clear.
// dst may equal src.
void orShiftedRight(quint64* dst, const quint64* src, int n, int s);

} // namespace Polyvane
