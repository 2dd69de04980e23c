/*
 * Maps the PVR pixel formats in a constant table to the numbers that KTX and KTX2 headers use, and
 * back. The lookups scan the rows in order and return a pointer to the first match, or null when
 * there is none. The rows are static, so callers may keep the pointer but must not free it.
 */
#include "KtxFormatTable.h"

#include "PvrTexLibWrapper/PvrPixelFormat.h"

namespace QtUniversalImageLoader {

namespace {

// OpenGL formats and types.
constexpr quint32 GlAlpha = 0x1906, GlRgb = 0x1907, GlRgba = 0x1908, GlLuminanceAlpha = 0x190A, GlBgra = 0x80E1;
constexpr quint32 GlUnsignedByte = 0x1401, GlShort565 = 0x8363, GlShort4444 = 0x8033, GlShort5551 = 0x8034;

constexpr KtxFormatTable::Entry Entries[] = {
    {PvrPixelFormat::Bgra8888, 0x8058, 0x8C43, GlBgra, GlUnsignedByte, 1, GlRgba, 44, 50, ""},
    {PvrPixelFormat::Rgb888, 0x8051, 0x8C41, GlRgb, GlUnsignedByte, 1, GlRgb, 23, 29, ""},
    {PvrPixelFormat::Rgb565, 0x8D62, 0, GlRgb, GlShort565, 2, GlRgb, 4, 0, ""},
    {PvrPixelFormat::Rgba4444, 0x8056, 0, GlRgba, GlShort4444, 2, GlRgba, 2, 0, ""},
    {PvrPixelFormat::Rgba5551, 0x8057, 0, GlRgba, GlShort5551, 2, GlRgba, 6, 0, ""},
    {PvrPixelFormat::A8, 0x803C, 0, GlAlpha, GlUnsignedByte, 1, GlAlpha, 9, 0, "000r"},
    {PvrPixelFormat::La88, 0x8045, 0, GlLuminanceAlpha, GlUnsignedByte, 1, GlLuminanceAlpha, 16, 0, "rrrg"},
    {PvrPixelFormat::Dxt1, 0x83F1, 0x8C4D, 0, 0, 1, GlRgba, 133, 134, ""},
    {PvrPixelFormat::Dxt5, 0x83F3, 0x8C4F, 0, 0, 1, GlRgba, 137, 138, ""},
};

} // namespace

const KtxFormatTable::Entry* KtxFormatTable::byPvrFormat(quint64 pvrFormat)
{
    for (const Entry& e : Entries) {
        if (e.pvrFormat == pvrFormat)
            return &e;
    }
    return nullptr;
}

const KtxFormatTable::Entry* KtxFormatTable::byGlFormat(quint32 glInternalFormat, quint32 glFormat)
{
    for (const Entry& e : Entries) {
        // The zero test keeps a row without an sRGB variant from matching a header number of 0.
        // The format must agree too, since the BGRA row's internal format 0x8058 also serves RGBA
        // pixels.
        if ((glInternalFormat == e.glInternalFormat || (e.glInternalFormatSrgb && glInternalFormat == e.glInternalFormatSrgb)) &&
            glFormat == e.glFormat)
            return &e;
    }
    return nullptr;
}

const KtxFormatTable::Entry* KtxFormatTable::byVkFormat(quint32 vkFormat, const QByteArray& swizzle)
{
    for (const Entry& e : Entries) {
        // Vulkan format 9 is alpha only with the swizzle "000r"; without a swizzle it finds no
        // row.
        if ((vkFormat == e.vkFormat || (e.vkFormatSrgb && vkFormat == e.vkFormatSrgb)) && swizzle == e.swizzle)
            return &e;
    }
    return nullptr;
}

bool KtxFormatTable::isSrgb(const Entry& entry, quint32 glInternalOrVkFormat, int version)
{
    const quint32 srgb = version == 1 ? entry.glInternalFormatSrgb : entry.vkFormatSrgb;
    return srgb && glInternalOrVkFormat == srgb;
}

} // namespace QtUniversalImageLoader
