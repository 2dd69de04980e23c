#pragma once

#include <cstdint>

// Constants of the ETC1, ETC2 and EAC block formats, shared by the encoder and the decoder.
// Pixel indices run down the columns: texel (x, y) is index x * 4 + y.
namespace QtUniversalImageLoader::EtcTables {

// Intensity modifiers of ETC1 sub-blocks; the stored index order is +small, +large, -small, -large.
inline constexpr int intensity[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42},
                                        {18, 60}, {24, 80}, {33, 106}, {47, 183}};
inline constexpr int modifierOfIndex(int table, int index)
{
    const int value = intensity[table][index & 1];
    return index & 2 ? -value : value;
}

// Distances of the T and H modes.
inline constexpr int distance[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// EAC alpha modifier tables.
inline constexpr int eac[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14},  {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12},  {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10},  {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},   {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Format numbers of the encoder's interface.
enum Format : int { Etc1 = 1, Etc2Rgb = 2, Etc2Rgba = 4 };

inline constexpr int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline constexpr int extend4(int v)
{
    return (v << 4) | v;
}

inline constexpr int extend5(int v)
{
    return (v << 3) | (v >> 2);
}

} // namespace QtUniversalImageLoader::EtcTables
