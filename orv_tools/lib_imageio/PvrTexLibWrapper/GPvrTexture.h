#pragma once

#include "Error.h"
#include "PvrTextureData.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace QtUniversalImageLoader {

class TextureStream;

// One texture of the PVR texture layer, our own small core: builds an RGBA 8:8:8:8 texture from
// an image or a texture from a header and its levels, converts it to another pixel format,
// decodes it to an image and saves it as PVR, DDS, KTX or KTX2. Conversions: uncompressed
// packings here, ETC through EtcEncoder, ASTC through astcenc, DXT1/3/5 through libsquish,
// PVRTC1 and PVRTC2 through our own encoder and decoder; Basis has no encoder ("Failed to
// transcode PVR data"). Conversion keeps every mip level (each level converted on its own);
// decoding reads level 0.
//
// Building from levels of the wrong size throws Error "Provided pointer to texture data is
// invalid"; decoding throws "<name>: Failed to decode texture." or "<name>: Out of memory.".
//
// Files are read with the static functions: level 0 alone, from a stream straight into the
// image it becomes. They throw the Errors of the containers and codecs as they are.
class GPvrTexture
{
public:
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

    // Level 0 of a PVR v3, DDS, KTX or KTX2 file, told by its content, from the stream's first
    // byte on, in Format_ARGB32.
    static QImage readImage(TextureStream& stream);
    // The dimensions alone, from the header.
    static QSize readSize(TextureStream& stream);
    // Level 0 of a PVR v3 file from the stream's first byte on, in Format_ARGB32; every level
    // is read, so that a reader of a wrapper's content can tell whether more follows.
    static QImage readPvr(TextureStream& stream);

private:
    // A level in Format_RGBA8888; decoding errors as toImage() gives them.
    QImage decodedLevel(int level) const;
    Error failure(const QString& message) const;

    PvrTextureData m_texture;
    int m_pixelFormat = 2;
    QString m_name;
};

} // namespace QtUniversalImageLoader
