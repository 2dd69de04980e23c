#pragma once

#include <QByteArray>

namespace QtUniversalImageLoader {

// One 2D texture as the PVR texture layer keeps it: a header record and the bytes of all
// mip levels, level after level, largest first.
struct PvrTextureData
{
    enum : int { Linear = 0, Srgb = 1 };
    static constexpr qint64 MaxPixels = qint64(1) << 28;

    quint64 pixelFormat = 0;
    int width = 0;
    int height = 0;
    int mipLevels = 1;
    int colourSpace = Srgb;
    int channelType = 0;  // unsigned normalised bytes
    bool premultiplied = false;
    QByteArray orientation;  // the three axis bytes of the orientation block; empty: none
    QByteArray data;

    // Size of level 0 and of all levels; -1 for formats without a known layout.
    qint64 levelSize(int level) const;
    qint64 totalSize() const;
    QByteArray level(int index) const;
};

} // namespace QtUniversalImageLoader
