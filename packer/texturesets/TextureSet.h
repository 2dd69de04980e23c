#pragma once

#include "TextureSetEntry.h"

#include <QList>
#include <QSize>
#include <QString>

class Material;

// The textures of one material, one entry per texture type in the material's order. Two sets
// are equal only with equal entries in the same order.
using TextureSet = QList<TextureSetEntry>;

// XOR of the entries' hashes: blind to the order of the entries and to image sizes.
size_t qHash(const TextureSet& set, size_t seed = 0);

// Types that resolve to no texture are left out. Throws Error when an image cannot be read.
TextureSet textureSetOf(const Material& material);
// By pixel area; the first of equal areas wins; 0 x 0 for an empty set.
QSize largestImageSize(const TextureSet& set);
// By pixel area; the first of equal areas wins; 0 x 0 for an empty set.
QSize smallestImageSize(const TextureSet& set);
// The first entry of the type (case-sensitive), or -1.
int indexOfTextureType(const TextureSet& set, const QString& textureType);
// Whether the two sets name a common file, whatever types it stands under.
bool sharesTextureFile(const TextureSet& a, const TextureSet& b);
