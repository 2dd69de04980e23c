#pragma once

#include <cstdint>

// Anti-aliased Euclidean distance transform (Gustavson and Strand): the distance of every
// pixel of a coverage image to the edge of the covered object, with partial coverage placing
// the edge between pixel centres. All arrays are row-major with w × h elements.

// Value of a pixel that has no distance yet.
constexpr double noDistance = 1000000.0;

// Unit gradient of img at its partly covered pixels off the image border; gx and gy must
// come zero-filled, other pixels keep their zero.
void computeGradient(const double* img, int w, int h, double* gx, double* gy);

// Distance from a pixel's centre to the edge that crosses it with gradient (gx, gy) and coverage a.
double edgeDistance(double gx, double gy, double a);

// Distance a pixel gets through candidate neighbour c, whose offset is (xc, yc), when its own
// offset becomes (xi, yi).
double candidateDistance(const double* img, const double* gx, const double* gy, int w, int c,
                         int xc, int yc, int xi, int yi);

// Fills distx, disty (offset to the object pixel giving the distance) and dist. w, h ≥ 1.
// Offsets are 16-bit: only object pixels within 32767 pixels along each axis count, so on a
// larger image a pixel may get a longer distance, or noDistance. Needs one byte a pixel of
// working memory; throws OutOfMemoryError when that cannot be had.
void edtaa3(const double* img, const double* gx, const double* gy, int w, int h,
            int16_t* distx, int16_t* disty, double* dist);
