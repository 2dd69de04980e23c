#pragma once

#include <QSize>

// The two codes of WriteOptions that GPU texture writers read: pixelFormat holds a texture
// format code (0 RGBA8, 1 BGRA8, 2 RGB8, 3 RGB565, 4 RGBA4444, 5 RGBA5551, 6 A8, 7 LA88,
// 8 ETC1, 9 ETC2 RGB, 10 ETC2 RGBA, 11..24 ASTC 4x4..12x12, 25 Basis ETC1S, 26 Basis UASTC,
// 27..30 PVRTC1, 31..32 PVRTC2, 33 BC1, 34 BC3); colorSpace holds an OpenGL pixel format
// value (0 RGBA8UI, 1 RGBA8, 2 sRGB8 alpha8). Each conversion raises Error outside its table.
namespace QtUniversalImageLoader {

enum : int {
    FirstAstcCode = 11, LastAstcCode = 24, EtcCode1 = 8, Etc2RgbCode = 9, Etc2RgbaCode = 10, FirstPvrtcCode = 27,
    LastPvrtcCode = 32
};

int toGlFormat(int colorSpace);
int toVkFormat(int colorSpace);
int toAstcBlockDimension(int code);
int toGlAstcFormat(int code, int colorSpace);
int etcGlFormat(int code, int colorSpace);
int etcVkFormat(int code, int colorSpace);
// PVRTC codes 27..32 as KTX1 internal formats (IMG and EXT sRGB enums) and KTX2 Vulkan
// formats (VK_IMG_format_pvrtc, which has no RGB-only PVRTC1 variant).
int pvrtcGlFormat(int code, int colorSpace);
int pvrtcVkFormat(int code, int colorSpace);
// Block width and height of an ASTC code as the .astc header stores them.
QSize astcHeaderBlockSize(int code);
int astcVkFormatForBlock(int blockWidth, int blockHeight);

} // namespace QtUniversalImageLoader
