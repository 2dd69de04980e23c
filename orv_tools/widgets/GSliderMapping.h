#pragma once

#include <QList>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

// Which value each position of a number edit's slider stands for: a non-decreasing table of
// `count` values from min to max, so a wide range can be swept finely where it matters.
// Integer tables divide truncating toward zero with every product in 64 bits, so no table
// overflows; a piece with fewer than two positions holds its single value.
template <typename T>
class GSliderMapping
{
public:
    static constexpr int positions = 10000;

    // As linear(1, 100).
    GSliderMapping() { *this = linear(T(1), T(100)); }

    static GSliderMapping linear(T min, T max)
    {
        GSliderMapping m(min, max, positions);
        for (int i = 0; i < positions; ++i)
            m.m_values[i] = T(min + scaled(max - Wide(min), i, positions - 1));
        return m;
    }

    // The first half runs from min to mid, the second from mid to max.
    static GSliderMapping twoSegment(T min, T mid, T max)
    {
        GSliderMapping m(min, max, positions);
        const int half = positions / 2;
        for (int i = 0; i < half; ++i) {
            m.m_values[i] = T(min + scaled(mid - Wide(min), i, half - 1));
            m.m_values[half + i] = T(mid + scaled(max - Wide(mid), i, half - 1));
        }
        return m;
    }

    // Three linear pieces over percent1 %, percent2 % and the rest of the positions; the first
    // two rise by slope × percent × scale / 100 each, the third ends at max.
    static GSliderMapping threeSegment(T min, T max, T slope1, T slope2, int percent1, int percent2, int scale)
    {
        GSliderMapping m(min, max, positions);
        const int c1 = percent1 * positions / 100;
        const int c2 = percent2 * positions / 100;
        const int c3 = positions - c1 - c2;
        const Wide span1 = Wide(slope1) * percent1 * scale / 100;
        const Wide span2 = Wide(slope2) * percent2 * scale / 100;
        for (int k = 0; k < c1; ++k)
            m.m_values[k] = T(min + scaled(span1, k, c1));
        const Wide start2 = Wide(c1 > 0 ? m.m_values[c1 - 1] : min) + slope2;
        for (int k = 0; k < c2; ++k)
            m.m_values[c1 + k] = T(start2 + scaled(span2, k, c2));
        const Wide last2 = c1 + c2 > 0 ? Wide(m.m_values[c1 + c2 - 1]) : Wide(min);
        const Wide rest = max - last2;
        const Wide step = c3 > 0 ? divided(rest, c3) : Wide(0);
        for (int k = 0; k < c3; ++k)
            m.m_values[c1 + c2 + k] = T(last2 + step + scaled(rest - step, k, c3 - 1));
        return m;
    }

    // min, 2 min, 4 min, ... up to the last one not above max; a min below 1 starts at 1, and
    // the doubling stops before it would leave the int range.
    static GSliderMapping powersOfTwo(int min, int max) requires std::is_same_v<T, int>
    {
        QList<int> values;
        for (std::int64_t v = std::max(min, 1); v <= max; v *= 2)
            values.append(int(v));
        GSliderMapping m(min, max, int(values.size()));
        m.m_values = values;
        return m;
    }

    // Sets the bounds and the number of positions; new entries are 0 for the caller to fill.
    void reset(T min, T max, int count)
    {
        m_min = min;
        m_max = max;
        m_values.resize(count);
    }
    void setValue(int position, T value) { m_values[position] = value; }

    T minimum() const { return m_min; }
    T maximum() const { return m_max; }
    int count() const { return int(m_values.size()); }
    const QList<T>& values() const { return m_values; }

    // Lowered to max, then raised to min: min wins when min exceeds max, and NaN gives min.
    T clamp(T v) const { return std::max(m_min, std::min(v, m_max)); }
    // The last position at or above the last value, else the first whose value is at least v.
    int positionOf(T v) const
    {
        if (m_values.isEmpty())
            return 0;
        if (v >= m_values.constLast())
            return count() - 1;
        return int(std::lower_bound(m_values.cbegin(), m_values.cend(), v) - m_values.cbegin());
    }
    T valueAt(int position) const
    {
        if (m_values.isEmpty())
            return m_min;
        return m_values[std::clamp(position, 0, count() - 1)];
    }

private:
    using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, double>;

    GSliderMapping(T min, T max, int count) : m_min(min), m_max(max), m_values(count, T()) {}

    // span × i / divisor; a divisor below 1 (a piece of one position) adds nothing.
    static Wide scaled(Wide span, int i, int divisor) { return divisor < 1 ? Wide(0) : divided(span * i, divisor); }
    static Wide divided(Wide value, int divisor) { return value / divisor; }

    T m_min;
    T m_max;
    QList<T> m_values;
};
