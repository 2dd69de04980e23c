#pragma once

#include "Error.h"
#include "PvrTextureData.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

// One texture of the PVR texture layer, our own small core: loads PVR v3, DDS, KTX and KTX2
// files (by content) or PVR bytes, builds an RGBA 8:8:8:8 texture from an image, converts it
// to another pixel format, decodes it to an image and saves it as PVR, DDS, KTX or KTX2.
// Conversions: uncompressed packings here, ETC through EtcEncoder, ASTC through astcenc,
// DXT1/3/5 through libsquish, PVRTC1 and PVRTC2 through our own encoder and decoder; Basis
// has no encoder ("Failed to transcode PVR data"). Conversion keeps every mip level (each
// level converted on its own); decoding reads level 0.
//
// Loading throws Error "Couldn't load texture: <path> (<reason>)" or "Provided pointer to texture
// data is invalid (<reason>)"; decoding throws "<name>: Failed to decode texture." or "<name>: Out
// of memory.".
class GPvrTexture
{
public:
    explicit GPvrTexture(const QString& path);
    GPvrTexture(const QByteArray& data, const QString& name);
    // The header's format, size, levels and metadata with data as the bytes of all levels; its
    // own data is ignored. Data that is not exactly the levels' size is refused.
    GPvrTexture(const PvrTextureData& header, const QByteArray& data, const QString& name);
    GPvrTexture(const QImage& image, bool flipY, bool premultiplied, int colorSpace);
    virtual ~GPvrTexture();

    void transcode(quint64 pixelFormat, int quality);
    // Level 0 in Format_ARGB32.
    QImage toImage();

    // PVR bytes hold every level; KTX bytes hold level 0, as our KTX container keeps one level.
    QByteArray pvrData() const;
    QByteArray ktxData() const;
    QByteArray ktx2Data() const;
    // The container follows the suffix (pvr, dds, ktx, ktx2); false when it cannot hold the
    // texture or the write fails. The file is replaced atomically.
    bool saveToFile(const QString& path) const;
    QByteArray mipLevelsData() const;

    const PvrTextureData& data() const { return m_texture; }
    static quint64 toPvrPixelFormat(int code);

private:
    // A level in Format_RGBA8888; decoding errors as toImage() gives them.
    QImage decodedLevel(int level) const;
    Error failure(const QString& message) const;

    PvrTextureData m_texture;
    int m_pixelFormat = 2;
    QString m_name;
};

} // namespace QtUniversalImageLoader
