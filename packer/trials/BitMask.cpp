/*
 * Implements a bit image packed into 64-bit words, with filling, counting, hashing, growing and
 * turning. The operations work on whole words and rely on the bits beyond the width being clear.
 * Growing a mask builds on the row shift at the end of the file, which may write into the row it
 * reads.
 */
#include "BitMask.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

BitMask::BitMask(int width, int height)
{
    // If either side is not positive, both stay 0, so isEmpty() holds and no words are allocated.
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    m_wordsPerRow = (width + 63) / 64;
    m_words.assign(std::size_t(m_wordsPerRow) * std::size_t(height), 0);
}

void BitMask::setSpan(int x0, int x1, int y)
{
    if (y < 0 || y >= m_height)
        return;
    const int first = std::max(x0, 0);
    const int last = std::min(x1, m_width) - 1;
    if (first > last)
        return;
    quint64* words = row(y);
    const int firstWord = first >> 6;
    const int lastWord = last >> 6;
    // For pixels 60 to 69 the head mask covers bits 60 to 63 of word 0 and the tail mask bits 0 to
    // 5 of word 1. Within a single word the two are intersected.
    const quint64 headMask = ~quint64(0) << (first & 63);
    const quint64 tailMask = ~quint64(0) >> (63 - (last & 63));
    if (firstWord == lastWord) {
        words[firstWord] |= headMask & tailMask;
        return;
    }
    words[firstWord] |= headMask;
    for (int w = firstWord + 1; w < lastWord; ++w)
        words[w] = ~quint64(0);
    words[lastWord] |= tailMask;
}

int BitMask::count() const
{
    int n = 0;
    for (quint64 word : m_words)
        n += std::popcount(word);
    return n;
}

quint64 BitMask::hash() const
{
    // The dimensions go in as well, so masks with equal words but different widths start from
    // different values.
    quint64 h = (quint64(qint64(m_width)) * 31) ^ quint64(qint64(m_height)) ^ 0x14650fb0739d0383ULL;
    for (quint64 word : m_words)
        h = (h ^ word) * 0x100000001b3ULL;
    return h;
}

// Pixels are smeared only to the right and down, by 2d. As the frame gains d on each side, source
// pixel x covers x to x + 2d there, which is centred on its new place x + d. With d = 2 the run
// length grows 1, 2, 4, 5, the last step being cut to fit the span.
BitMask BitMask::dilated(int d) const
{
    if (d <= 0 || isEmpty())
        return *this;
    BitMask result(m_width + 2 * d, m_height + 2 * d);
    const int n = result.m_wordsPerRow;
    const int span = 2 * d + 1;
    for (int y = 0; y < m_height; ++y) {
        quint64* dst = result.row(y);
        std::copy_n(row(y), m_wordsPerRow, dst);
        // Doubling: after each pass every pixel stands for a run of `length` source pixels.
        for (int length = 1; length < span;) {
            const int step = std::min(span - length, length);
            orShiftedRight(dst, dst, n, step);
            length += step;
        }
    }
    for (int length = 1; length < span;) {
        const int step = std::min(span - length, length);
        // Bottom-up, so that no row feeds on a row already widened in this pass.
        for (int i = (m_height - 1) + (length + step) - 1; i >= step; --i) {
            quint64* dst = result.row(i);
            const quint64* src = result.row(i - step);
            for (int w = 0; w < n; ++w)
                dst[w] |= src[w];
        }
        length += step;
    }
    return result;
}

BitMask BitMask::rotated90() const
{
    BitMask result(m_height, m_width);
    for (int y = 0; y < m_height; ++y) {
        const quint64* words = row(y);
        const int targetX = m_height - 1 - y;
        for (int w = 0; w < m_wordsPerRow; ++w) {
            // Clearing the lowest set bit each round visits only the set pixels, so sparse masks
            // turn quickly.
            for (quint64 bits = words[w]; bits != 0; bits &= bits - 1)
                result.set(targetX, w * 64 + std::countr_zero(bits));
        }
    }
    return result;
}

void orShiftedLeft(quint64* dst, const quint64* src, int n, int s)
{
    const int wordShift = s >> 6;
    const int bitShift = s & 63;
    // Going upwards reads words at or after the one being written, which is what allows dst to
    // equal src. A shift of 70 is one word and 6 bits: word 0 takes src[1] >> 6 and src[2] << 58.
    for (int w = 0; w < n; ++w) {
        const int from = w + wordShift;
        if (from >= n)
            break;
        quint64 value = src[from] >> bitShift;
        // With a bit shift of 0 the other part would be shifted by 64, which is undefined in C++.
        if (bitShift != 0 && from + 1 < n)
            value |= src[from + 1] << (64 - bitShift);
        dst[w] |= value;
    }
}

void orShiftedRight(quint64* dst, const quint64* src, int n, int s)
{
    const int wordShift = s >> 6;
    const int bitShift = s & 63;
    // Runs downwards so that in place the source words are still unchanged when read. Nothing is
    // masked at the mask's width, so the caller must leave room, as dilated() does with its 2d
    // extra columns.
    for (int w = n - 1; w >= wordShift; --w) {
        const int from = w - wordShift;
        quint64 value = src[from] << bitShift;
        if (bitShift != 0 && from > 0)
            value |= src[from - 1] >> (64 - bitShift);
        dst[w] |= value;
    }
}

} // namespace Polyvane
