/*
 * Gives texture entries equality over all three fields and a hash over type and path, so entries
 * that differ in image size alone collide and are told apart by the comparison.
 */
#include "TextureSetEntry.h"

#include <QHashFunctions>

TextureSetEntry::TextureSetEntry(const QString& textureType, const QString& filePath, const QSize& imageSize)
    : m_textureType(textureType)
    , m_filePath(filePath)
    , m_imageSize(imageSize)
{
}

bool TextureSetEntry::operator==(const TextureSetEntry& other) const
{
    return m_textureType == other.m_textureType && m_filePath == other.m_filePath
        && m_imageSize == other.m_imageSize;
}

size_t qHash(const TextureSetEntry& entry, size_t seed)
{
    return qHash(entry.textureType(), seed) ^ qHash(entry.filePath(), seed);
}
