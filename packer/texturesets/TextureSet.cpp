/*
 * Collects the textures of a material into a list of entries and answers questions about such
 * lists: the extreme image sizes, the place of a type, and whether two lists name a common file.
 * Image sizes are ranked by their pixel count, not by width or height.
 */
#include "TextureSet.h"

#include <Material.h>
#include <Texture.h>

#include <QSet>

namespace {

qint64 pixelArea(const QSize& size)
{
    // The first factor is widened before multiplying: 65536 x 65536 is 2^32, which a 32-bit int
    // cannot hold.
    return qint64(size.width()) * size.height();
}

} // namespace

size_t qHash(const TextureSet& set, size_t seed)
{
    size_t hash = 0;
    // Two identical entries cancel each other out, which can cause collisions but never gives
    // equal sets different hashes.
    for (const TextureSetEntry& entry : set)
        hash ^= qHash(entry, seed);
    return hash;
}

TextureSet textureSetOf(const Material& material)
{
    TextureSet set;
    for (const QString& type : material.textureTypes()) {
        const Texture* texture = material.texture(type);
        if (texture)
            set.append(TextureSetEntry(type, texture->fileName(false), texture->imageSize()));
    }
    return set;
}

QSize largestImageSize(const TextureSet& set)
{
    QSize largest(0, 0);
    for (const TextureSetEntry& entry : set) {
        if (pixelArea(entry.imageSize()) > pixelArea(largest))
            largest = entry.imageSize();
    }
    return largest;
}

QSize smallestImageSize(const TextureSet& set)
{
    if (set.isEmpty())
        return QSize(0, 0);
    // The search has to start from a real entry, since no image could be smaller than a start
    // value of 0 x 0.
    QSize smallest = set.first().imageSize();
    for (const TextureSetEntry& entry : set) {
        if (pixelArea(entry.imageSize()) < pixelArea(smallest))
            smallest = entry.imageSize();
    }
    return smallest;
}

int indexOfTextureType(const TextureSet& set, const QString& textureType)
{
    for (int i = 0; i < set.size(); ++i) {
        if (set[i].textureType() == textureType)
            return i;
    }
    return -1;
}

bool sharesTextureFile(const TextureSet& a, const TextureSet& b)
{
    QSet<QString> files;
    for (const TextureSetEntry& entry : a)
        files.insert(entry.filePath());
    for (const TextureSetEntry& entry : b) {
        if (files.contains(entry.filePath()))
            return true;
    }
    return false;
}
