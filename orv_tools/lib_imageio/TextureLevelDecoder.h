#pragma once

#include "KtxContainer.h"

#include <QImage>

namespace QtUniversalImageLoader {

// Decodes level 0 of any texture whose layout KtxContainer knows (RGBA8, RGB8, ETC1, ETC2 with or
// without alpha, ASTC, PVRTC, and the formats of KtxFormatTable) into Format_RGBA8888, whatever GL
// or Vulkan label it carries: the reading path for textures the KTX wrapper itself does not decode.
class TextureLevelDecoder
{
public:
    // Throws Error for other layouts and for level data of the wrong size.
    static QImage decode(const KtxContainer& texture);
};

} // namespace QtUniversalImageLoader
