#pragma once

#include <QByteArray>

#include <cstdint>

namespace QtUniversalImageLoader {

// Encodes one level of 8-bit RGBA pixels (rows from the top, R, G, B, A bytes) into ETC
// blocks: 4x4 blocks in row order, 8 bytes each for ETC1 and ETC2 RGB, 16 for ETC2 RGBA
// (EAC alpha, then colour). Partial edge blocks repeat their last row and column.
//
// ETC1 blocks use the individual and differential modes with both flips; ETC2 RGB adds the
// planar mode (smooth gradients) and, from effort 25 on, the T and H modes (blocks of two
// distinct colours) wherever they beat the others. Errors are weighted by Rec. 709
// luminance. effort (clamped to 0..100) widens the search for base colours.
class EtcEncoder
{
public:
    enum Format : int { Etc1 = 1, Etc2Rgb = 2, Etc2Rgba = 4 };
    // Results above ErrorThreshold are failures; lower ones are successes.
    enum Status : int { Success = 0, ErrorThreshold = 1 << 16, UnknownFormat = 1 << 17, EmptyImage = 1 << 18 };

    // Rows of blocks are split over threads (0: the ideal thread count).
    static Status encode(const uint8_t* pixels, int width, int height, int format, int effort, int threads,
                         QByteArray* blocks);
};

// The encoder with the ideal thread count; a failed encoding throws Error
// "ETC1/2 encoding error: N" with the status.
QByteArray encodeEtcImage(const uint8_t* pixels, int width, int height, int etcFormat, int effort);

} // namespace QtUniversalImageLoader
