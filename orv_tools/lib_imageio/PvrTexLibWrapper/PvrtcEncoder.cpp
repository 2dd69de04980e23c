#include "PvrtcEncoder.h"

#include "Error.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace QtUniversalImageLoader {

namespace {

using Colour = std::array<float, 4>;  // r, g, b, a in 0..255

constexpr int MaxEffort = 7;
constexpr int standardWeights[4] = {0, 3, 5, 8};  // eighths of colour B

struct Word
{
    quint32 modulation = 0;
    quint32 colours = 0;
};

struct Corner
{
    int block;
    float weight;
};

bool powerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The stored bits as the decoder widens them before upscaling: colour channels to 5 bits,
// alpha to 4; expanded() then replicates the top bits to 8.
int widen4(int c)
{
    return (c << 1) | (c >> 3);
}

int widen3(int c)
{
    return (c << 2) | (c >> 1);
}

int expanded(int wide, int bits)
{
    return bits == 5 ? (wide << 3) | (wide >> 2) : (wide << 4) | wide;
}

// The stored value among 2^bits whose widened and expanded value is nearest to v.
template<typename Widen>
int nearest(float v, int bits, Widen widen, int wideBits = 5)
{
    const int top = (1 << bits) - 1;
    const auto value = [&](int c) { return float(expanded(widen(c), wideBits)); };
    const int guess = std::clamp(int(std::lround(v * float(top) / 255.0f)), 0, top);
    int best = guess;
    for (int c = std::max(0, guess - 1); c <= std::min(top, guess + 1); ++c)
        if (std::abs(value(c) - v) < std::abs(value(best) - v))
            best = c;
    return best;
}

float squared(float v)
{
    return v * v;
}

using Wide = std::array<int, 4>;  // r, g, b in 5 bits, a in 4, as the decoder upscales them

// One half of a colour word: its bits, the colour they stand for, and how far that is from the
// wanted one.
struct Packed
{
    quint32 bits = 0;
    Wide wide{};
    float error = 0;
};

Packed withError(quint32 bits, const Wide& wide, const Colour& wanted, bool withAlpha)
{
    float error = 0;
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c)
        error += squared(float(expanded(wide[c], c < 3 ? 5 : 4)) - wanted[c]);
    return {bits, wide, error};
}

// Colour B (isB) or A as the opaque packing: 5-bit channels, A's blue with 4 bits and the
// modulation mode bit (0, standard) below it.
Packed packOpaque(const Colour& c, bool isB, bool withAlpha)
{
    const auto same = [](int v) { return v; };
    const int r = nearest(c[0], 5, same), g = nearest(c[1], 5, same);
    const int b = isB ? nearest(c[2], 5, same) : nearest(c[2], 4, widen4);
    return withError(quint32(r << 10 | g << 5 | (isB ? b : b << 1)), {r, g, isB ? b : widen4(b), 15}, c, withAlpha);
}

// The translucent packing: 3-bit alpha, 4-bit channels, A's blue with 3 bits; PVRTC2 pads B's
// alpha with a one.
Packed packTranslucent(const Colour& c, bool isB, int alphaPad)
{
    const auto alpha = [alphaPad](int v) { return (v << 1) | alphaPad; };
    const int a = nearest(c[3], 3, alpha, 4);
    const int r = nearest(c[0], 4, widen4), g = nearest(c[1], 4, widen4);
    const int b = isB ? nearest(c[2], 4, widen4) : nearest(c[2], 3, widen3);
    return withError(quint32(a << 12 | r << 8 | g << 4 | (isB ? b : b << 1)),
                     {widen4(r), widen4(g), isB ? widen4(b) : widen3(b), alpha(a)}, c, true);
}

// The colour word of one block (A in the low half, B in the high half) and its two colours.
struct PackedWord
{
    quint32 colours = 0;
    Wide a{}, b{};
};

PackedWord packColours(const Colour& a, const Colour& b, PvrtcDecoder::Generation generation, bool withAlpha)
{
    constexpr quint32 opaqueFlag = 0x8000;
    const Packed opaqueA = packOpaque(a, false, withAlpha), opaqueB = packOpaque(b, true, withAlpha);
    if (generation == PvrtcDecoder::Pvrtc2) {
        // One flag in B's top bit for both colours; A's top bit is the hard transition, kept off.
        const PackedWord opaque{opaqueA.bits | (opaqueB.bits | opaqueFlag) << 16, opaqueA.wide, opaqueB.wide};
        if (!withAlpha)
            return opaque;
        const Packed clearA = packTranslucent(a, false, 0), clearB = packTranslucent(b, true, 1);
        if (opaqueA.error + opaqueB.error <= clearA.error + clearB.error)
            return opaque;
        return {clearA.bits | clearB.bits << 16, clearA.wide, clearB.wide};
    }
    PackedWord word;
    for (int half = 0; half < 2; ++half) {
        const bool isB = half == 1;
        const Packed opaque = isB ? opaqueB : opaqueA;
        const Packed clear = withAlpha ? packTranslucent(isB ? b : a, isB, 0) : Packed{0, {}, std::numeric_limits<float>::max()};
        const Packed& chosen = opaque.error <= clear.error ? opaque : clear;
        word.colours |= (chosen.bits | (&chosen == &opaque ? opaqueFlag : 0)) << (16 * half);
        (isB ? word.b : word.a) = chosen.wide;
    }
    return word;
}

// The state of one encoding: the image (texels of the block grid outside it replicate its edge
// and do not count), the colours A and B of every block as floats, the modulation weight of
// every texel in eighths and the words.
class Encoding
{
public:
    Encoding(const QImage& rgba, int bitsPerPixel, PvrtcDecoder::Generation generation, bool withAlpha)
        : m_image(rgba)
        , m_bitsPerPixel(bitsPerPixel)
        , m_generation(generation)
        , m_withAlpha(withAlpha)
        , m_channels(withAlpha ? 4 : 3)
        , m_shift(bitsPerPixel == 2 ? 3 : 2)
        , m_imageWidth(rgba.width())
        , m_imageHeight(rgba.height())
    {
        const int blockWidth = 1 << m_shift;
        int storedWidth = m_imageWidth, storedHeight = m_imageHeight;
        if (generation == PvrtcDecoder::Pvrtc1) {
            storedWidth = std::max(storedWidth, 2 * blockWidth);
            storedHeight = std::max(storedHeight, 8);
        }
        m_across = (storedWidth + blockWidth - 1) >> m_shift;
        m_down = (storedHeight + 3) >> 2;
        m_width = m_across << m_shift;
        m_height = m_down * 4;
        m_weights.assign(size_t(m_width) * m_height, 0);
        m_a.resize(size_t(m_across) * m_down);
        m_b.resize(m_a.size());
        m_words.resize(m_a.size());
        m_allRows.resize(size_t(m_down));
        std::iota(m_allRows.begin(), m_allRows.end(), 0);
    }

    // Block averages, spread along each block's main axis of the texels' difference from their
    // bilinear upscale.
    void start()
    {
        std::vector<Colour> low(m_a.size(), Colour{});
        const int blockWidth = 1 << m_shift;
        for (int by = 0; by < m_down; ++by)
            for (int bx = 0; bx < m_across; ++bx) {
                Colour sum{};
                for (int y = by * 4; y < by * 4 + 4; ++y)
                    for (int x = bx * blockWidth; x < (bx + 1) * blockWidth; ++x) {
                        const Colour t = target(x, y);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += t[c];
                    }
                for (int c = 0; c < 4; ++c)
                    low[size_t(by) * m_across + bx][c] = sum[c] / float(blockWidth * 4);
            }
        for (int by = 0; by < m_down; ++by)
            for (int bx = 0; bx < m_across; ++bx) {
                std::vector<Colour> differences;
                for (int y = by * 4; y < by * 4 + 4; ++y)
                    for (int x = bx * blockWidth; x < (bx + 1) * blockWidth; ++x) {
                        const Colour up = upscaled(low, x, y), t = target(x, y);
                        Colour d;
                        for (int c = 0; c < 4; ++c)
                            d[c] = t[c] - up[c];
                        differences.push_back(d);
                    }
                const Colour axis = mainAxis(differences);
                float below = 0, above = 0;
                int belowCount = 0, aboveCount = 0;
                for (const Colour& d : differences) {
                    const float t = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2] + d[3] * axis[3];
                    (t < 0 ? below : above) += t;
                    ++(t < 0 ? belowCount : aboveCount);
                }
                below = belowCount ? below / float(belowCount) : 0.0f;
                above = aboveCount ? above / float(aboveCount) : 0.0f;
                const size_t k = size_t(by) * m_across + bx;
                for (int c = 0; c < 4; ++c) {
                    m_a[k][c] = std::clamp(low[k][c] + below * axis[c], 0.0f, 255.0f);
                    m_b[k][c] = std::clamp(low[k][c] + above * axis[c], 0.0f, 255.0f);
                }
            }
    }

    // Least-squares refit of A and B to the current modulation: one Gauss-Seidel sweep over the
    // four classes of block parity. Blocks of one class share no texel (except across the wrap of
    // an odd number of blocks, where the step is a Jacobi step), and the block rows of a class
    // gather their sums in parallel, each from the eight texel rows around its centres.
    void fit()
    {
        m_sums.resize(m_a.size());
        for (int parity = 0; parity < 4; ++parity) {
            std::vector<int> rows;
            for (int row = parity >> 1; row < m_down; row += 2)
                rows.push_back(row);
            forEachBlockRow(rows, [this, parity](int row) { gatherSums(row, parity & 1); });
            for (int row : rows)
                for (int column = parity & 1; column < m_across; column += 2)
                    solve(size_t(row) * m_across + size_t(column));
        }
    }

    // Packs the colours, picks every texel's modulation against A and B upscaled exactly as the
    // decoder upscales them, and returns the squared error over the image. Block rows run in
    // parallel: each writes only its own words and texels.
    double modulate()
    {
        m_wideA.resize(m_words.size());
        m_wideB.resize(m_words.size());
        forEachBlockRow(m_allRows, [this](int row) {
            for (size_t k = size_t(row) * m_across; k < size_t(row + 1) * m_across; ++k) {
                const PackedWord packed = packColours(m_a[k], m_b[k], m_generation, m_withAlpha);
                m_words[k] = {0, packed.colours};
                m_wideA[k] = packed.a;
                m_wideB[k] = packed.b;
            }
        });
        std::vector<double> rowErrors(size_t(m_down), 0.0);
        forEachBlockRow(m_allRows, [this, &rowErrors](int row) {
            for (int y = row * 4; y < row * 4 + 4; ++y)
                for (int x = 0; x < m_width; ++x) {
                    const float error = modulateTexel(x, y);
                    if (x < m_imageWidth && y < m_imageHeight)
                        rowErrors[size_t(row)] += error;
                }
        });
        return std::accumulate(rowErrors.begin(), rowErrors.end(), 0.0);
    }

    QByteArray bytes() const { return serialized(m_words); }

private:
    Colour target(int x, int y) const
    {
        const uchar* texel = m_image.constScanLine(std::min(y, m_imageHeight - 1)) + 4 * std::min(x, m_imageWidth - 1);
        return {float(texel[0]), float(texel[1]), float(texel[2]), m_withAlpha ? float(texel[3]) : 255.0f};
    }

    // Picks the modulation of one texel and returns its squared error.
    float modulateTexel(int x, int y)
    {
        const int levels = m_bitsPerPixel == 2 ? 2 : 4;
        const int blockWidth = 1 << m_shift, total = m_shift + 2;
        const int lowX = (x - blockWidth / 2) >> m_shift, lowY = (y - 2) >> 2;
        const int u = (x - blockWidth / 2) & (blockWidth - 1), v = (y - 2) & 3;
        const int weights[4] = {(blockWidth - u) * (4 - v), u * (4 - v), (blockWidth - u) * v, u * v};
        const size_t blocks[4] = {blockAt(lowX, lowY), blockAt(lowX + 1, lowY), blockAt(lowX, lowY + 1),
                                  blockAt(lowX + 1, lowY + 1)};
        int a[4], b[4];
        for (int c = 0; c < 4; ++c) {
            int sumA = 0, sumB = 0;
            for (int i = 0; i < 4; ++i) {
                sumA += m_wideA[blocks[i]][c] * weights[i];
                sumB += m_wideB[blocks[i]][c] * weights[i];
            }
            a[c] = c < 3 ? (sumA >> (total - 3)) + (sumA >> (total + 2)) : (sumA >> (total - 4)) + (sumA >> total);
            b[c] = c < 3 ? (sumB >> (total - 3)) + (sumB >> (total + 2)) : (sumB >> (total - 4)) + (sumB >> total);
        }
        const Colour t = target(x, y);
        int best = 0;
        float bestError = std::numeric_limits<float>::max();
        for (int level = 0; level < levels; ++level) {
            const int w = levels == 2 ? level * 8 : standardWeights[level];
            float error = 0;
            for (int c = 0; c < m_channels; ++c)
                error += squared(float((a[c] * (8 - w) + b[c] * w) / 8) - t[c]);
            if (error < bestError) {
                bestError = error;
                best = level;
            }
        }
        m_weights[size_t(y) * m_width + x] = uchar(levels == 2 ? best * 8 : standardWeights[best]);
        Word& word = m_words[size_t(y >> 2) * m_across + (x >> m_shift)];
        if (levels == 2)
            word.modulation |= quint32(best) << ((y & 3) * 8 + (x & 7));
        else
            word.modulation |= quint32(best) << (2 * ((y & 3) * 4 + (x & 3)));
        return bestError;
    }

    // The normal equations of one block's colour changes over the texels it reaches.
    struct Sums
    {
        double aa = 0, ab = 0, bb = 0;
        std::array<double, 4> ar{}, br{};
    };

    void gatherSums(int row, int columnParity)
    {
        for (int column = columnParity; column < m_across; column += 2)
            m_sums[size_t(row) * m_across + size_t(column)] = Sums{};
        // With a single block row its four texel rows are all there is.
        const int first = m_down == 1 ? 0 : row * 4 - 2, last = m_down == 1 ? 3 : row * 4 + 5;
        for (int wrapped = first; wrapped <= last; ++wrapped) {
            const int y = (wrapped + m_height) % m_height;
            if (y >= m_imageHeight)
                continue;
            for (int x = 0; x < std::min(m_width, m_imageWidth); ++x) {
                std::array<Corner, 4> corners;
                const int count = cornersOf(x, y, &corners);
                const float w = float(m_weights[size_t(y) * m_width + x]) / 8.0f;
                Colour residual{};
                for (int i = 0; i < count; ++i)
                    for (int c = 0; c < 4; ++c)
                        residual[c] += corners[i].weight * ((1 - w) * m_a[size_t(corners[i].block)][c] +
                                                            w * m_b[size_t(corners[i].block)][c]);
                const Colour t = target(x, y);
                for (int c = 0; c < 4; ++c)
                    residual[c] -= t[c];
                for (int i = 0; i < count; ++i) {
                    const int block = corners[i].block;
                    if (block / m_across != row || (block % m_across & 1) != columnParity)
                        continue;
                    const double alpha = corners[i].weight * (1 - w), beta = corners[i].weight * w;
                    Sums& s = m_sums[size_t(block)];
                    s.aa += alpha * alpha;
                    s.ab += alpha * beta;
                    s.bb += beta * beta;
                    for (int c = 0; c < 4; ++c) {
                        s.ar[c] += alpha * residual[c];
                        s.br[c] += beta * residual[c];
                    }
                }
            }
        }
    }

    void solve(size_t block)
    {
        const Sums& s = m_sums[block];
        // A small ridge keeps blocks whose texels all take one colour solvable.
        const double ridge = 1e-3 * (s.aa + s.bb) + 1e-9;
        const double aa = s.aa + ridge, bb = s.bb + ridge, det = aa * bb - s.ab * s.ab;
        for (int c = 0; c < 4; ++c) {
            const double da = -(bb * s.ar[c] - s.ab * s.br[c]) / det;
            const double db = -(aa * s.br[c] - s.ab * s.ar[c]) / det;
            m_a[block][c] = std::clamp(m_a[block][c] + float(da), 0.0f, 255.0f);
            m_b[block][c] = std::clamp(m_b[block][c] + float(db), 0.0f, 255.0f);
        }
    }

    template<typename Work>
    void forEachBlockRow(std::vector<int> rows, Work work)
    {
        QtConcurrent::blockingMap(&m_pool, rows, work);
    }

    // Block coordinates wrap around the texture.
    size_t blockAt(int x, int y) const
    {
        return size_t((y % m_down + m_down) % m_down) * m_across + size_t((x % m_across + m_across) % m_across);
    }

    // The blocks whose centres surround a texel and their bilinear weights, merged when the
    // wrap makes two corners one block.
    int cornersOf(int x, int y, std::array<Corner, 4>* corners) const
    {
        const int blockWidth = 1 << m_shift;
        const int lowX = (x - blockWidth / 2) >> m_shift, lowY = (y - 2) >> 2;
        const int u = (x - blockWidth / 2) & (blockWidth - 1), v = (y - 2) & 3;
        const float scale = 1.0f / float(blockWidth * 4);
        const float weights[4] = {float((blockWidth - u) * (4 - v)), float(u * (4 - v)), float((blockWidth - u) * v),
                                  float(u * v)};
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            if (weights[i] == 0)
                continue;
            const int block = int(blockAt(lowX + i % 2, lowY + i / 2));
            auto same = std::find_if(corners->begin(), corners->begin() + count,
                                     [block](const Corner& c) { return c.block == block; });
            if (same != corners->begin() + count)
                same->weight += weights[i] * scale;
            else
                (*corners)[size_t(count++)] = {block, weights[i] * scale};
        }
        return count;
    }

    Colour upscaled(const std::vector<Colour>& blocks, int x, int y) const
    {
        std::array<Corner, 4> corners;
        const int count = cornersOf(x, y, &corners);
        Colour out{};
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                out[c] += corners[i].weight * blocks[size_t(corners[i].block)][c];
        return out;
    }

    // Unit vector of the largest spread by power iteration; zero when there is none.
    Colour mainAxis(const std::vector<Colour>& differences) const
    {
        double covariance[4][4] = {};
        for (const Colour& d : differences)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    covariance[i][j] += double(d[i]) * d[j];
        Colour axis{1, 1, 1, m_withAlpha ? 1.0f : 0.0f};
        for (int iteration = 0; iteration < 8; ++iteration) {
            Colour next{};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    next[i] += float(covariance[i][j] * axis[j]);
            const float length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2] + next[3] * next[3]);
            if (length < 1e-6f)
                return Colour{};
            for (int i = 0; i < 4; ++i)
                axis[i] = next[i] / length;
        }
        return axis;
    }

    QByteArray serialized(const std::vector<Word>& words) const
    {
        QByteArray out(qsizetype(words.size()) * 8, Qt::Uninitialized);
        for (int by = 0; by < m_down; ++by)
            for (int bx = 0; bx < m_across; ++bx) {
                const Word& w = words[size_t(by) * m_across + bx];
                char* at = out.data() + PvrtcDecoder::wordIndex(bx, by, m_across, m_down, m_generation) * 8;
                qToLittleEndian(w.modulation, at);
                qToLittleEndian(w.colours, at + 4);
            }
        return out;
    }

    const QImage m_image;
    const int m_bitsPerPixel;
    const PvrtcDecoder::Generation m_generation;
    const bool m_withAlpha;
    const int m_channels;
    const int m_shift;
    const int m_imageWidth;
    const int m_imageHeight;
    int m_across = 0;
    int m_down = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<uchar> m_weights;
    std::vector<Colour> m_a;
    std::vector<Colour> m_b;
    std::vector<Word> m_words;
    std::vector<Wide> m_wideA;
    std::vector<Wide> m_wideB;
    std::vector<Sums> m_sums;
    std::vector<int> m_allRows;
    QThreadPool m_pool;
};

} // namespace

QByteArray PvrtcEncoder::encode(const QImage& rgba, int bitsPerPixel, PvrtcDecoder::Generation generation, bool withAlpha,
                                int effort)
{
    if (rgba.isNull() || rgba.format() != QImage::Format_RGBA8888 || (bitsPerPixel != 2 && bitsPerPixel != 4))
        throw Error(QStringLiteral("Failed to transcode PVR data"));
    if (generation == PvrtcDecoder::Pvrtc1 && (!powerOfTwo(rgba.width()) || !powerOfTwo(rgba.height())))
        throw Error(QStringLiteral("Failed to transcode PVR data: PVRTC1 needs a width and height that are powers of two"));
    Encoding encoding(rgba, bitsPerPixel, generation, withAlpha);
    encoding.start();
    double bestError = encoding.modulate();
    QByteArray best = encoding.bytes();
    for (int round = 0; round < std::clamp(effort, 0, MaxEffort); ++round) {
        encoding.fit();
        const double error = encoding.modulate();
        if (error < bestError) {
            bestError = error;
            best = encoding.bytes();
        }
    }
    return best;
}

} // namespace QtUniversalImageLoader
