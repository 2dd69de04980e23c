/*
 * Compresses RGBA pixels into ETC blocks by trying encodings and keeping the one with the smallest
 * error. The encode method gathers each 4 × 4 block and runs encodeEtc1 on its colours; the ETC2
 * formats add the planar mode and, with enough effort, T and H. Each of these returns a finished
 * 64-bit word with its weighted squared error, so choosing between them is an integer comparison.
 * Alpha is fitted separately by encodeAlpha. Rows of blocks run in parallel, sharing the read-only
 * input and writing to separate stretches of the output.
 */
#include "EtcEncoder.h"

#include "Error.h"
#include "EtcTables.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace QtUniversalImageLoader {

using namespace EtcTables;

namespace {

// Rec. 709 luminance weights in 1/256.
constexpr int weight[3] = {54, 183, 19};

struct Block
{
    int rgb[16][3];  // index x * 4 + y
    int alpha[16];
};

// The weights add up to 256, so a texel is off by at most 256 * 255 * 255 = 16,646,400 and a block
// by 16 times that, about 266 million, which fits an int.
int colourError(const int a[3], const int b[3])
{
    int sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += weight[c] * (a[c] - b[c]) * (a[c] - b[c]);
    return sum;
}

// Quantised base colour values worth trying for an exact value v on a scale 0..top.
std::vector<int> candidates(double v, int top, int effort)
{
    std::vector<int> values;
    const int low = int(std::floor(v)), high = int(std::ceil(v));
    // For v = 7.3 and top = 15 the three effort levels give {7}, {7, 8} and {6, 7, 8, 9}.
    if (effort < 25)
        values = {int(std::lround(v))};
    else if (effort < 75)
        values = {low, high};
    else
        values = {low - 1, low, high, high + 1};
    for (int& value : values)
        value = std::clamp(value, 0, top);
    // Clamping and whole values of v produce duplicates: v = 0 at full effort gives -1, 0, 0, 1,
    // which shrinks to {0, 1}. Each duplicate left in would repeat whole bestTable searches.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Filled in two steps: bestTable sets error, table and indices, then subBlockOptions adds the
// quantised colour it started from.
struct SubResult
{
    int error = 0;
    int table = 0;
    int quantised[3] = {};
    int indices[8] = {};
};

// Best table and per-texel modifiers for one sub-block around an expanded base colour.
SubResult bestTable(const int* const texels[8], const int base[3])
{
    SubResult best;
    best.error = INT32_MAX;
    for (int t = 0; t < 8; ++t) {
        SubResult current;
        current.table = t;
        // Stops as soon as this table can no longer win. The partly filled indices do no harm,
        // since the test after the loop then discards the result.
        for (int i = 0; i < 8 && current.error < best.error; ++i) {
            int bestTexel = INT32_MAX;
            for (int index = 0; index < 4; ++index) {
                const int m = modifierOfIndex(t, index);
                // Clamped before measuring, as the decoder clamps too; otherwise modifiers that
                // saturate would be judged by colours nobody sees.
                const int shifted[3] = {clamp255(base[0] + m), clamp255(base[1] + m), clamp255(base[2] + m)};
                const int e = colourError(shifted, texels[i]);
                if (e < bestTexel) {
                    bestTexel = e;
                    current.indices[i] = index;
                }
            }
            current.error += bestTexel;
        }
        if (current.error < best.error)
            best = current;
    }
    return best;
}

// Every candidate base colour of a sub-block with its best table, on a 4- or 5-bit scale.
std::vector<SubResult> subBlockOptions(const int* const texels[8], int bitsPerChannel, int effort)
{
    const int top = (1 << bitsPerChannel) - 1;
    double average[3] = {};
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c)
            average[c] += texels[i][c] / 8.0;
    std::vector<int> values[3];
    // An average of 100 on the 5-bit scale is 100 * 31 / 255 = 12.16, so medium effort tries 12
    // and 13. With up to four values a channel, a sub-block has at most 64 options.
    for (int c = 0; c < 3; ++c)
        values[c] = candidates(average[c] * top / 255.0, top, effort);
    std::vector<SubResult> options;
    for (int r : values[0])
        for (int g : values[1])
            for (int b : values[2]) {
                const int q[3] = {r, g, b};
                int base[3];
                // The error is measured around the expanded colour, which is what the decoder
                // rebuilds, and not around the average.
                for (int c = 0; c < 3; ++c)
                    base[c] = bitsPerChannel == 4 ? extend4(q[c]) : extend5(q[c]);
                SubResult result = bestTable(texels, base);
                std::copy(q, q + 3, result.quantised);
                options.push_back(result);
            }
    return options;
}

struct Encoded
{
    // The default loses against any real result, so an entry that was not filled in cannot be
    // chosen.
    int error = INT32_MAX;
    quint64 bits = 0;
};

// Only sets bits, so the texel's two index bits must still be zero. Index 2 for texel 5 sets bit
// 21 and leaves bit 5 clear.
void putIndex(quint64& bits, int texel, int index)
{
    bits |= quint64((index >> 1) & 1) << (16 + texel);
    bits |= quint64(index & 1) << texel;
}

Encoded encodeEtc1(const Block& block, int effort)
{
    Encoded best;
    for (int flip = 0; flip < 2; ++flip) {
        // The texels are regrouped by half, and positions remembers where each came from so that
        // its index can go back to the right bits.
        const int* texels[2][8];
        int positions[2][8];
        int counts[2] = {};
        for (int i = 0; i < 16; ++i) {
            const int x = i / 4, y = i % 4;
            const int sub = flip ? (y >= 2) : (x >= 2);
            positions[sub][counts[sub]] = i;
            texels[sub][counts[sub]++] = block.rgb[i];
        }
        for (int differential = 0; differential < 2; ++differential) {
            const int bitsPerChannel = differential ? 5 : 4;
            // Both halves keep all their options instead of just the best, because in differential
            // mode the best two may lie too far apart to be stored together.
            const auto first = subBlockOptions(texels[0], bitsPerChannel, effort);
            const auto second = subBlockOptions(texels[1], bitsPerChannel, effort);
            for (const SubResult& a : first) {
                for (const SubResult& b : second) {
                    // The cheap comparison goes first and spares the packing for nearly hopeless
                    // pairs; on a tie the earlier pair stays.
                    if (a.error + b.error >= best.error)
                        continue;
                    bool fits = true;
                    // The second colour is stored as a three-bit signed difference, so 10 and 14
                    // cannot be paired while 10 and 13 can. In individual mode the loop condition
                    // skips the check.
                    for (int c = 0; c < 3 && differential; ++c) {
                        const int d = b.quantised[c] - a.quantised[c];
                        fits = fits && d >= -4 && d <= 3;
                    }
                    if (!fits)
                        continue;
                    quint64 bits = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int high = 63 - 8 * c;
                        if (differential) {
                            bits |= quint64(a.quantised[c]) << (high - 4);
                            // A difference of -1 is stored as 7. As both colours lie in 0..31,
                            // their stored sum does not overflow, and an ETC2 decoder reads the
                            // block as differential too.
                            bits |= quint64((b.quantised[c] - a.quantised[c]) & 7) << (high - 7);
                        } else {
                            bits |= quint64(a.quantised[c]) << (high - 3);
                            bits |= quint64(b.quantised[c]) << (high - 7);
                        }
                    }
                    bits |= quint64(a.table) << 37 | quint64(b.table) << 34;
                    bits |= quint64(differential) << 33 | quint64(flip) << 32;
                    for (int i = 0; i < 8; ++i) {
                        putIndex(bits, positions[0][i], a.indices[i]);
                        putIndex(bits, positions[1][i], b.indices[i]);
                    }
                    best = {a.error + b.error, bits};
                }
            }
        }
    }
    return best;
}

int extend6(int v)
{
    return (v << 2) | (v >> 4);
}

int extend7(int v)
{
    return (v << 1) | (v >> 6);
}

// The planar mode: a least-squares plane per channel through the block's colours.
Encoded encodePlanar(const Block& block)
{
    int o[3], h[3], v[3];
    for (int c = 0; c < 3; ++c) {
        double mean = 0, sx = 0, sy = 0;
        for (int i = 0; i < 16; ++i) {
            mean += block.rgb[i][c] / 16.0;
            // Offsets are taken from the block centre at 1.5, which makes the slopes independent
            // of the mean.
            sx += (i / 4 - 1.5) * block.rgb[i][c];
            sy += (i % 4 - 1.5) * block.rgb[i][c];
        }
        // The squared offsets 2.25, 0.25, 0.25 and 2.25 over four lines add up to 20, the divisor
        // of the least-squares slope.
        const double bx = sx / 20.0, by = sy / 20.0;
        // Moves the plane's value from the block centre to texel (0, 0).
        const double origin = mean - 1.5 * bx - 1.5 * by;
        const int top = c == 1 ? 127 : 63;
        const auto quantise = [top](double value) { return std::clamp(int(std::lround(value * top / 255.0)), 0, top); };
        o[c] = quantise(origin);
        // The other two colours lie four texels away, just outside the block, where the decoder
        // expects them. Steep planes can leave the range there and are clamped by quantise.
        h[c] = quantise(origin + 4 * bx);
        v[c] = quantise(origin + 4 * by);
    }
    quint64 bits = 0;
    const auto put = [&bits](int value, int high, int count) {
        // The mask drops higher bits of the value, so a split field can be written with plain
        // shifts: the top bit of o[1] goes to bit 56 and its lower six to 54-49.
        bits |= quint64(value & ((1 << count) - 1)) << (high - count + 1);
    };
    put(o[0], 62, 6);
    put(o[1] >> 6, 56, 1);
    put(o[1], 54, 6);
    put(o[2] >> 5, 48, 1);
    put(o[2] >> 3, 44, 2);
    put(o[2], 41, 3);
    put(h[0] >> 1, 38, 5);
    put(h[0], 32, 1);
    put(h[1], 31, 7);
    put(h[2], 24, 6);
    put(v[0], 18, 6);
    put(v[1], 12, 7);
    put(v[2], 5, 6);
    bits |= quint64(1) << 33;
    // The free bits make the red and green differentials stay in range and the blue one
    // overflow, which is what marks a planar block.
    const auto overflows = [&bits](int high) {
        const int base = int((bits >> (high - 4)) & 31);
        const int delta = int((bits >> (high - 7)) & 7);
        return unsigned(base + (delta >= 4 ? delta - 8 : delta)) > 31u;
    };
    // Bit 63 carries no colour and is still 0, so the five-bit base is at most 15 and the sum can
    // only fall below 0. Setting the bit adds 16: base 1 with delta -3 changes from -2 to 14. Bit
    // 55 does the same for green.
    if (overflows(63))
        bits ^= quint64(1) << 63;
    if (overflows(55))
        bits ^= quint64(1) << 55;
    // Blue has bits 47-45 and 42 free. If x + y is at least 4, setting the upper three makes the
    // base 28 + x, so x = 3, y = 1 gives 31 + 1 = 32. Otherwise bit 42 makes the delta y - 4, so x
    // = 1, y = 2 gives 1 - 2 = -1. Either way the sum leaves 0..31.
    const int x = int((bits >> 43) & 3), y = int((bits >> 40) & 3);
    if (x + y >= 4)
        bits |= quint64(7) << 45;
    else
        bits |= quint64(1) << 42;
    int error = 0;
    // The error is taken from the quantised colours with the decoder's own formula, so it includes
    // the rounding and can be compared with the other modes.
    const int oe[3] = {extend6(o[0]), extend7(o[1]), extend6(o[2])};
    const int he[3] = {extend6(h[0]), extend7(h[1]), extend6(h[2])};
    const int ve[3] = {extend6(v[0]), extend7(v[1]), extend6(v[2])};
    for (int i = 0; i < 16; ++i) {
        int colour[3];
        for (int c = 0; c < 3; ++c)
            colour[c] = clamp255(((i / 4) * (he[c] - oe[c]) + (i % 4) * (ve[c] - oe[c]) + 4 * oe[c] + 2) >> 2);
        error += colourError(colour, block.rgb[i]);
    }
    return {error, bits};
}

// Two colour groups of a block (2-means along the colours, seeded with the darkest and the
// brightest texel), as 4-bit base colours.
void twoGroups(const Block& block, int first[3], int second[3])
{
    static constexpr int black[3] = {0, 0, 0};
    int darkest = 0, brightest = 0;
    // A weighted sum of squares, good enough here since it only ranks the texels.
    const auto luma = [&block](int i) { return colourError(block.rgb[i], black); };
    for (int i = 1; i < 16; ++i) {
        if (luma(i) < luma(darkest))
            darkest = i;
        if (luma(i) > luma(brightest))
            brightest = i;
    }
    double centre[2][3];
    for (int c = 0; c < 3; ++c) {
        centre[0][c] = block.rgb[darkest][c];
        centre[1][c] = block.rgb[brightest][c];
    }
    for (int round = 0; round < 3; ++round) {
        double sum[2][3] = {};
        int count[2] = {};
        for (int i = 0; i < 16; ++i) {
            double d[2] = {};
            for (int g = 0; g < 2; ++g)
                for (int c = 0; c < 3; ++c)
                    d[g] += weight[c] * (block.rgb[i][c] - centre[g][c]) * (block.rgb[i][c] - centre[g][c]);
            // Ties go to the first group, so a block of one colour leaves the second group empty.
            const int g = d[1] < d[0] ? 1 : 0;
            ++count[g];
            for (int c = 0; c < 3; ++c)
                sum[g][c] += block.rgb[i][c];
        }
        // An empty group keeps its previous centre; the count in the loop condition prevents a
        // division by zero.
        for (int g = 0; g < 2; ++g)
            for (int c = 0; c < 3 && count[g]; ++c)
                centre[g][c] = sum[g][c] / count[g];
    }
    for (int c = 0; c < 3; ++c) {
        first[c] = std::clamp(int(std::lround(centre[0][c] * 15 / 255.0)), 0, 15);
        second[c] = std::clamp(int(std::lround(centre[1][c] * 15 / 255.0)), 0, 15);
    }
}

// Texel indices and error of a block against four paint colours.
int paintBlock(const Block& block, const int paint[4][3], quint64* bits)
{
    // The index bits behind the pointer must be zero on entry, since putIndex only adds bits. The
    // callers add the mode and colour bits afterwards, and only for a winning block.
    int error = 0;
    for (int i = 0; i < 16; ++i) {
        int best = INT32_MAX, bestIndex = 0;
        for (int p = 0; p < 4; ++p) {
            const int e = colourError(paint[p], block.rgb[i]);
            if (e < best) {
                best = e;
                bestIndex = p;
            }
        }
        error += best;
        putIndex(*bits, i, bestIndex);
    }
    return error;
}

void clampedShift(const int base[3], int by, int out[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = clamp255(extend4(base[c]) + by);
}

// The T mode: one group as a single colour, the other as a colour and two shifted copies.
Encoded encodeT(const Block& block, const int groupA[3], const int groupB[3])
{
    Encoded best;
    // The two colours play unequal parts, as only the second gets shifted copies, so both
    // assignments are tried.
    for (int swap = 0; swap < 2; ++swap) {
        const int* c1 = swap ? groupB : groupA;
        const int* c2 = swap ? groupA : groupB;
        for (int d = 0; d < 8; ++d) {
            int paint[4][3];
            clampedShift(c1, 0, paint[0]);
            clampedShift(c2, distance[d], paint[1]);
            clampedShift(c2, 0, paint[2]);
            clampedShift(c2, -distance[d], paint[3]);
            quint64 bits = 0;
            const int error = paintBlock(block, paint, &bits);
            if (error >= best.error)
                continue;
            // Red is split around bit 58 to leave room for the overflow. A red of 13 has x = 3 and
            // y = 1: setting bits 63-61 makes the base 31, and 31 + 1 = 32 overflows. A red of 5
            // has x = 1 and y = 1: setting bit 58 makes the delta -3, and 1 - 3 is below 0.
            const int x = c1[0] >> 2, y = c1[0] & 3;
            bits |= quint64(x) << 59 | quint64(y) << 56 | quint64(c1[1]) << 52 | quint64(c1[2]) << 48;
            bits |= quint64(c2[0]) << 44 | quint64(c2[1]) << 40 | quint64(c2[2]) << 36;
            bits |= quint64(d >> 1) << 34 | quint64(1) << 33 | quint64(d & 1) << 32;
            // The free bits make the red differential overflow, which marks a T block.
            bits |= x + y >= 4 ? quint64(7) << 61 : quint64(1) << 58;
            best = {error, bits};
        }
    }
    return best;
}

// The H mode: both groups as a colour shifted up and down; the order of the two colours
// holds the lowest bit of the distance index.
Encoded encodeH(const Block& block, const int groupA[3], const int groupB[3])
{
    Encoded best;
    // Packs a colour in the same order as the decoder does; a different order would flip the
    // lowest distance bit on reading.
    const auto value = [](const int c[3]) { return c[0] << 8 | c[1] << 4 | c[2]; };
    for (int d = 0; d < 8; ++d) {
        const int* c1 = groupA;
        const int* c2 = groupB;
        // An odd d needs the first colour to be the greater or equal one, an even d the smaller.
        // Swapping costs nothing, because both colours are shifted the same way.
        if ((value(c1) >= value(c2)) != bool(d & 1))
            std::swap(c1, c2);
        if ((value(c1) >= value(c2)) != bool(d & 1))
            continue;  // equal colours only hold odd indices
        int paint[4][3];
        clampedShift(c1, distance[d], paint[0]);
        clampedShift(c1, -distance[d], paint[1]);
        clampedShift(c2, distance[d], paint[2]);
        clampedShift(c2, -distance[d], paint[3]);
        quint64 bits = 0;
        const int error = paintBlock(block, paint, &bits);
        if (error >= best.error)
            continue;
        // First green and first blue are split: green as three bits at 58-56 and one at 52, blue
        // as one bit at 51 and three at 49-47. The second colour follows whole in bits 46-35.
        bits |= quint64(c1[0]) << 59 | quint64(c1[1] >> 1) << 56 | quint64(c1[1] & 1) << 52;
        bits |= quint64(c1[2] >> 3) << 51 | quint64(c1[2] & 7) << 47;
        bits |= quint64(c2[0]) << 43 | quint64(c2[1]) << 39 | quint64(c2[2]) << 35;
        bits |= quint64(d >> 2) << 34 | quint64(1) << 33 | quint64((d >> 1) & 1) << 32;
        // Red must stay in range and green overflow, which marks an H block.
        const int red = int((bits >> 59) & 31), redDelta = int((bits >> 56) & 7);
        // With bit 63 clear the base is at most 15, so the sum can only be too low. Red 1 with a
        // delta of -3 gives -2, and the added 16 lifts it to 14.
        if (unsigned(red + (redDelta >= 4 ? redDelta - 8 : redDelta)) > 31u)
            bits |= quint64(1) << 63;
        // These are the low two bits of green's base and delta fields as they now stand in the
        // word. As in encodeT, either 28 + x + y reaches 32 or x + y - 4 drops below 0.
        const int x = (c1[1] & 1) << 1 | c1[2] >> 3, y = (c1[2] & 7) >> 1;
        bits |= x + y >= 4 ? quint64(7) << 53 : quint64(1) << 50;
        best = {error, bits};
    }
    return best;
}

quint64 encodeAlpha(const Block& block, int effort)
{
    const auto [lowest, highest] = std::minmax_element(block.alpha, block.alpha + 16);
    if (*lowest == *highest) {
        // Table 13 holds a zero modifier: a flat block is exact with multiplier 1.
        quint64 bits = quint64(*lowest) << 56 | quint64(1) << 52 | quint64(13) << 48;
        // Index 4 picks that zero modifier for all 16 texels.
        for (int i = 0; i < 16; ++i)
            bits |= quint64(4) << (45 - 3 * i);
        return bits;
    }
    // Below effort 40 each table gets one base and one multiplier; from 40 up to nine
    // combinations, from 80 up to fifteen.
    const int spread = effort < 40 ? 0 : (effort < 80 ? 1 : 2);
    int bestError = INT32_MAX;
    quint64 best = 0;
    for (int t = 0; t < 16; ++t) {
        // Entries 3 and 7 serve as the lowest and highest modifier of a table. An alpha range of
        // 160 over a table range of 20 suggests multiplier 8; at least 1 is kept, since 0 would
        // flatten the block to its base.
        const int low = eac[t][3], high = eac[t][7];
        const int centreMultiplier = std::clamp(int(std::lround(double(*highest - *lowest) / (high - low))), 1, 15);
        for (int m = std::max(1, centreMultiplier - (spread ? 1 : 0)); m <= std::min(15, centreMultiplier + (spread ? 1 : 0)); ++m) {
            // Lines up the lowest alpha with the lowest modifier: alpha 40 with modifier -10 and
            // multiplier 8 gives base 120.
            const int centreBase = std::clamp(int(std::lround(*lowest - low * m)), 0, 255);
            for (int base = std::max(0, centreBase - spread); base <= std::min(255, centreBase + spread); ++base) {
                int error = 0;
                quint64 bits = quint64(base) << 56 | quint64(m) << 52 | quint64(t) << 48;
                // Leaves early once this combination cannot win; its incomplete word then fails
                // the strict comparison below and is dropped.
                for (int i = 0; i < 16 && error < bestError; ++i) {
                    int bestTexel = INT32_MAX, bestIndex = 0;
                    for (int index = 0; index < 8; ++index) {
                        const int d = clamp255(base + eac[t][index] * m) - block.alpha[i];
                        if (d * d < bestTexel) {
                            bestTexel = d * d;
                            bestIndex = index;
                        }
                    }
                    error += bestTexel;
                    bits |= quint64(bestIndex) << (45 - 3 * i);
                }
                if (error < bestError) {
                    bestError = error;
                    best = bits;
                }
            }
        }
    }
    return best;
}

// Stores bits 63 to 56 first whatever the byte order of the machine, matching what the decoder
// reads.
void putBigEndian(quint64 bits, char* out)
{
    for (int i = 0; i < 8; ++i)
        out[i] = char(bits >> (56 - 8 * i));
}

} // namespace

EtcEncoder::Status EtcEncoder::encode(const uint8_t* pixels, int width, int height, int format, int effort,
                                      int threads, QByteArray* blocks)
{
    // Both checks come before the output is touched, so on failure the caller's array keeps its
    // contents.
    if (format != Etc1 && format != Etc2Rgb && format != Etc2Rgba)
        return UnknownFormat;
    if (width <= 0 || height <= 0 || !pixels)
        return EmptyImage;
    effort = std::clamp(effort, 0, 100);
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    const int blockBytes = format == Etc2Rgba ? 16 : 8;
    // Sized once before the workers start, because a later resize could move the memory they write
    // to.
    blocks->resize(qsizetype(across) * down * blockBytes);
    std::vector<int> rows(down);
    std::iota(rows.begin(), rows.end(), 0);
    const auto encodeRow = [&](int by) {
        char* out = blocks->data() + qsizetype(by) * across * blockBytes;
        for (int bx = 0; bx < across; ++bx, out += blockBytes) {
            Block block;
            for (int i = 0; i < 16; ++i) {
                // Blocks that stick out repeat the last column or row: at width 5 all four columns
                // of the second block read x = 4. The decoder cuts these texels off again.
                const int x = std::min(bx * 4 + i / 4, width - 1), y = std::min(by * 4 + i % 4, height - 1);
                const uint8_t* p = pixels + (qsizetype(y) * width + x) * 4;
                block.rgb[i][0] = p[0];
                block.rgb[i][1] = p[1];
                block.rgb[i][2] = p[2];
                block.alpha[i] = p[3];
            }
            if (format == Etc2Rgba) {
                putBigEndian(encodeAlpha(block, effort), out);
            }
            Encoded colour = encodeEtc1(block, effort);
            if (format != Etc1) {
                // Only the planar entry is filled here; the other two hold the default error and
                // lose unless T and H are tried.
                Encoded other[3] = {encodePlanar(block)};
                // An error of 0 cannot be beaten, so the costlier modes are skipped for it.
                if (effort >= 25 && colour.error > 0) {
                    int groupA[3], groupB[3];
                    twoGroups(block, groupA, groupB);
                    other[1] = encodeT(block, groupA, groupB);
                    other[2] = encodeH(block, groupA, groupB);
                }
                for (const Encoded& candidate : other)
                    if (candidate.error < colour.error)
                        colour = candidate;
            }
            // Colour fills the last 8 bytes: offset 8 behind the alpha half in a 16-byte block,
            // offset 0 in an 8-byte one.
            putBigEndian(colour.bits, out + blockBytes - 8);
        }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(threads > 0 ? threads : QThread::idealThreadCount());
    // Returns only when all rows are done, which keeps the locals captured by reference alive long
    // enough.
    QtConcurrent::blockingMap(&pool, rows, encodeRow);
    return Success;
}

QByteArray encodeEtcImage(const uint8_t* pixels, int width, int height, int etcFormat, int effort)
{
    QByteArray blocks;
    // Passing 0 threads lets encode use the ideal thread count. Failures come back as a status,
    // which is turned into an exception here.
    const EtcEncoder::Status status = EtcEncoder::encode(pixels, width, height, etcFormat, effort, 0, &blocks);
    if (status > EtcEncoder::ErrorThreshold)
        throw Error(QStringLiteral("ETC1/2 encoding error: %1").arg(int(status)));
    return blocks;
}

} // namespace QtUniversalImageLoader
