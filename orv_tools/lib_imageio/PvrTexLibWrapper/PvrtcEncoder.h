#pragma once

#include "PvrtcDecoder.h"

#include <QByteArray>
#include <QImage>

namespace QtUniversalImageLoader {

// Encodes PVRTC1 and PVRTC2 at 2 and 4 bpp, written from the published format; PvrtcDecoder
// is the measure its tests use. Colours A and B start from a low-pass image of block averages
// spread along each block's main axis of variation. Every round then picks each texel's best
// modulation against A and B upscaled exactly as the decoder upscales them, and fits A and B
// to those modulations again by least squares over the blocks. Effort 0..7 is the number of
// fitting rounds (values outside are clamped); the round with the smallest error is kept.
//
// Only the standard modulation modes are written (2 bpp: one bit per texel; 4 bpp: weights
// 0, 3/8, 5/8 and 1), never punch-through texels or PVRTC2 hard transitions. Without alpha
// every colour is opaque and the image's alpha is ignored; with alpha each colour (PVRTC2:
// each word, whose two colours share one flag) takes the opaque or the translucent packing,
// whichever is closer.
class PvrtcEncoder
{
public:
    // rgba in Format_RGBA8888. PVRTC1 needs power-of-two sizes; otherwise throws Error.
    static QByteArray encode(const QImage& rgba, int bitsPerPixel, PvrtcDecoder::Generation generation, bool withAlpha,
                             int effort);
};

} // namespace QtUniversalImageLoader
