#pragma once

#include <QSize>
#include <QString>

// One texture of a material: the type it stands under, its file and the size of its image.
class TextureSetEntry
{
public:
    TextureSetEntry() = default;
    TextureSetEntry(const QString& textureType, const QString& filePath, const QSize& imageSize);

    QString textureType() const { return m_textureType; }
    QString filePath() const { return m_filePath; }
    QSize imageSize() const { return m_imageSize; }

    // Names and paths compare exactly (case-sensitive, no path normalisation).
    bool operator==(const TextureSetEntry& other) const;

private:
    QString m_textureType;
    QString m_filePath;
    QSize m_imageSize;
};

// Leaves the image size out, so equal entries always hash alike.
size_t qHash(const TextureSetEntry& entry, size_t seed = 0);
