/*
 * Translates the format and colour space codes of the write options into the numbers used by
 * OpenGL, Vulkan, libktx and ASTC headers. The functions are separate lookups; only the ASTC block
 * table serves two of them, once from code to size and once from size to format. In the compressed
 * conversions that take a colour space, 2 selects sRGB and any other value the linear format.
 */
#include "TextureFormatCodes.h"

#include "Error.h"

namespace QtUniversalImageLoader {

namespace {

// ASTC block sizes in code order 11..24.
constexpr int AstcBlocks[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                                   {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

// Guards the subtraction of FirstAstcCode, which keeps table indexes within 0 to 13.
bool isAstc(int code)
{
    return code >= FirstAstcCode && code <= LastAstcCode;
}

} // namespace

int toGlFormat(int colorSpace)
{
    switch (colorSpace) {
    case 0: return 0x8D7C;
    case 1: return 0x8058;
    case 2: return 0x8C43;
    default: throw Error(QStringLiteral("Unknown PixelFormatOpenGL in toGlFormat"));
    }
}

int toVkFormat(int colorSpace)
{
    switch (colorSpace) {
    case 0: return 41;
    case 1: return 37;
    case 2: return 43;
    default: throw Error(QStringLiteral("Unknown PixelFormatOpenGL in toVkFormat"));
    }
}

// Code 18 (8x8) is entry 7 and gives 9, while code 19 (10x5) is entry 8 and gives 7.
int toAstcBlockDimension(int code)
{
    // libktx numbers 10x5 and 10x6 before 8x8.
    static constexpr int dimensions[14] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8, 10, 11, 12, 13};
    if (!isAstc(code))
        throw Error(QStringLiteral("Unknown ASTC block dimension in toAstcBlockDimension"));
    return dimensions[code - FirstAstcCode];
}

int toGlAstcFormat(int code, int colorSpace)
{
    const bool srgb = colorSpace == 2;
    if (!isAstc(code))
        throw Error(srgb ? QStringLiteral("Unknown ASTC block dimension in toGlAstcFormat (SRGB)")
                         : QStringLiteral("Unknown ASTC block dimension in toGlAstcFormat"));
    // Both OpenGL ranges follow the order of the codes, so an offset is enough: code 15 (6x6)
    // gives 0x93B4, or 0x93D4 for sRGB.
    return (srgb ? 0x93D0 : 0x93B0) + code - FirstAstcCode;
}

int etcGlFormat(int code, int colorSpace)
{
    const bool srgb = colorSpace == 2;
    switch (code) {
    // The colour space is ignored here, as ETC1 has no sRGB variant.
    case EtcCode1: return 0x8D64;
    case Etc2RgbCode: return srgb ? 0x9275 : 0x9274;
    case Etc2RgbaCode: return srgb ? 0x9279 : 0x9278;
    default: throw Error(QStringLiteral("Unsupported ETC format for KTX1"));
    }
}

int etcVkFormat(int code, int colorSpace)
{
    const bool srgb = colorSpace == 2;
    switch (code) {
    case Etc2RgbCode: return srgb ? 148 : 147;
    case Etc2RgbaCode: return srgb ? 152 : 151;
    default: throw Error(QStringLiteral("ETC1 is not supported in KTX2 (no VkFormat available)"));
    }
}

int pvrtcGlFormat(int code, int colorSpace)
{
    // In code order: PVRTC1 2 bpp RGB, 2 bpp RGBA, 4 bpp RGB, 4 bpp RGBA, PVRTC2 2 bpp, 4 bpp.
    static constexpr int linear[6] = {0x8C01, 0x8C03, 0x8C00, 0x8C02, 0x9137, 0x9138};
    static constexpr int srgb[6] = {0x8A54, 0x8A56, 0x8A55, 0x8A57, 0x93F0, 0x93F1};
    if (code < FirstPvrtcCode || code > LastPvrtcCode)
        throw Error(QStringLiteral("Unsupported PVRTC format for KTX1"));
    return (colorSpace == 2 ? srgb : linear)[code - FirstPvrtcCode];
}

int pvrtcVkFormat(int code, int colorSpace)
{
    // Codes 27 and 28 share a value, as do 29 and 30, so the original code cannot be recovered
    // from the Vulkan format.
    static constexpr int formats[6] = {1000054000, 1000054000, 1000054001, 1000054001, 1000054002, 1000054003};
    if (code < FirstPvrtcCode || code > LastPvrtcCode)
        throw Error(QStringLiteral("Unsupported PVRTC format for KTX2"));
    // The sRGB formats follow the linear ones in the same order, four higher: code 31 gives
    // 1000054002, or 1000054006 for sRGB.
    return formats[code - FirstPvrtcCode] + (colorSpace == 2 ? 4 : 0);
}

QSize astcHeaderBlockSize(int code)
{
    if (!isAstc(code))
        throw Error(QStringLiteral("Unsupported ASTC block dimension in AstcFileWriter"));
    return QSize(AstcBlocks[code - FirstAstcCode][0], AstcBlocks[code - FirstAstcCode][1]);
}

int astcVkFormatForBlock(int blockWidth, int blockHeight)
{
    for (int i = 0; i < 14; ++i) {
        // Vulkan numbers a linear and an sRGB format for each block size in turn, hence the step
        // of 2. The result is the sRGB one: 6x6 is entry 4 and gives 166.
        if (AstcBlocks[i][0] == blockWidth && AstcBlocks[i][1] == blockHeight)
            return 158 + 2 * i;
    }
    throw Error(QStringLiteral("Unsupported ASTC block dimensions: %1x%2").arg(blockWidth).arg(blockHeight));
}

} // namespace QtUniversalImageLoader
