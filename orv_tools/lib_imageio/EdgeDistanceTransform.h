#pragma once

#include <cstdint>
#include <vector>

// Anti-aliased Euclidean distance transform (Gustavson's edtaa3) over a coverage image:
// 1 inside, 0 outside, values between are sub-pixel edges. For every pixel it finds the
// nearest inside pixel, at (x - distX, y - distY), and the distance to the object's edge
// (0.5 next to an inside pixel along a row or column, about 0.71 diagonally; 1,000,000
// when there is no inside pixel at all).
class EdgeDistanceTransform
{
public:
    static constexpr double Far = 1000000.0;

    EdgeDistanceTransform(const std::vector<double>& coverage, int width, int height);

    const std::vector<int16_t>& distX() const { return m_distX; }
    const std::vector<int16_t>& distY() const { return m_distY; }
    const std::vector<double>& distance() const { return m_distance; }

private:
    void computeGradient();
    double edgeDistance(double gx, double gy, double a) const;
    double candidateDistance(int64_t closest, int dx, int dy) const;
    // Tries the nearest edge of the neighbour at (x + ox, y + oy); true when it improved.
    bool tryNeighbour(int x, int y, int ox, int oy);

    const std::vector<double>& m_coverage;
    int m_width;
    int m_height;
    std::vector<double> m_gx;
    std::vector<double> m_gy;
    std::vector<int16_t> m_distX;
    std::vector<int16_t> m_distY;
    std::vector<double> m_distance;
};
