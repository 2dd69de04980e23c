#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace QtUniversalImageLoader {

// How KTX files hold the PVR pixel formats that have no layout of their own in KtxContainer:
// the OpenGL numbers of a KTX (version 1) file and the Vulkan format of a KTX2 file, each in a
// linear and, where the format has one, an sRGB variant. Formats Vulkan lacks are stored as R8
// or R8G8 with the KTXswizzle that restores them (alpha "000r", luminance-alpha "rrrg").
struct KtxFormatTable
{
    struct Entry
    {
        quint64 pvrFormat;
        quint32 glInternalFormat, glInternalFormatSrgb;  // 0: no sRGB variant
        quint32 glFormat, glType, glTypeSize, glBaseInternalFormat;
        quint32 vkFormat, vkFormatSrgb;  // 0: no sRGB variant
        const char* swizzle;            // empty: none
    };

    static const Entry* byPvrFormat(quint64 pvrFormat);
    // A KTX1 file's format; null when the table has none.
    static const Entry* byGlFormat(quint32 glInternalFormat, quint32 glFormat);
    // A KTX2 file's format and KTXswizzle value.
    static const Entry* byVkFormat(quint32 vkFormat, const QByteArray& swizzle);
    static bool isSrgb(const Entry& entry, quint32 glInternalOrVkFormat, int version);
};

} // namespace QtUniversalImageLoader
