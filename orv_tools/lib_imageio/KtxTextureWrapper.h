#pragma once

#include "KtxContainer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace QtUniversalImageLoader {

// One KTX (version 1) or KTX2 texture of a single 2D level, as the KTX and ASTC file routines
// build, compress, write and decode it. colorSpace is the OpenGL pixel format value of
// TextureFormatCodes.h (2: sRGB). Every texture created here carries "KTXorientation" and
// "KTXwriter", and the premultiplied-alpha mark when asked for.
//
// Failures throw Error; after a failed compression the wrapper's texture is unspecified and
// callers discard the wrapper.
class KtxTextureWrapper
{
public:
    KtxTextureWrapper() = default;
    KtxTextureWrapper(const KtxTextureWrapper&) = delete;
    KtxTextureWrapper& operator=(const KtxTextureWrapper&) = delete;

    void fromImage(const QImage& image, bool flipY, bool premultipliedAlpha, int version, int colorSpace);
    void fromCompressedData(const QByteArray& bytes, int width, int height, quint32 vkFormat);
    void fromMemory(const QByteArray& bytes);
    void fromFile(const QString& path);
    void createKtx1(int width, int height, quint32 glInternalFormat);
    void createKtx2(int width, int height, quint32 vkFormat);

    void compressAstc(int code, int quality);
    void compressBasis(int code, int quality);
    void compressEtc(int code, int quality);

    QByteArray levelZeroData() const;
    bool writeToFile(const QString& path) const;
    QByteArray writeToMemory() const;
    bool isDecodable() const;
    QImage ktxToImage();

    bool hasTexture() const { return m_texture.has_value(); }
    const KtxContainer& texture() const;
    static void requireAstcCpuSupport();

private:
    void writeMetadata();
    void keepBasisFile(const QByteArray& bytes);
    void setLevelZero(const QByteArray& bytes, const QString& failure);

    std::optional<KtxContainer> m_texture;
    QByteArray m_basisFile;  // the whole file of Basis content, which is written and decoded as it is
    bool m_flipY = false;
    bool m_premultipliedAlpha = false;
    int m_colorSpace = 2;
};

} // namespace QtUniversalImageLoader
