#include "TextureFormatCodes.h"

#include "Error.h"

namespace QtUniversalImageLoader {

namespace {

// ASTC block sizes in code order 11..24.
constexpr int AstcBlocks[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                                   {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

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
    return (srgb ? 0x93D0 : 0x93B0) + code - FirstAstcCode;
}

int etcGlFormat(int code, int colorSpace)
{
    const bool srgb = colorSpace == 2;
    switch (code) {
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

QSize astcHeaderBlockSize(int code)
{
    if (!isAstc(code))
        throw Error(QStringLiteral("Unsupported ASTC block dimension in AstcFileWriter"));
    return QSize(AstcBlocks[code - FirstAstcCode][0], AstcBlocks[code - FirstAstcCode][1]);
}

int astcVkFormatForBlock(int blockWidth, int blockHeight)
{
    for (int i = 0; i < 14; ++i) {
        if (AstcBlocks[i][0] == blockWidth && AstcBlocks[i][1] == blockHeight)
            return 158 + 2 * i;
    }
    throw Error(QStringLiteral("Unsupported ASTC block dimensions: %1x%2").arg(blockWidth).arg(blockHeight));
}

} // namespace QtUniversalImageLoader
