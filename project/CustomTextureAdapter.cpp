#include "CustomTextureAdapter.h"

#include "CustomTexture.h"

#include <ImageCache.h>

CustomTextureAdapter::CustomTextureAdapter(SceneNode* parent, CustomTexture* customTexture)
    : Texture(parent)
    , m_customTexture(customTexture)
{
}

CustomTextureAdapter::~CustomTextureAdapter() = default;

QString CustomTextureAdapter::logPrefix() const
{
    const QString parentPrefix = parentNode() ? parentNode()->logPrefix() : QString();
    return parentPrefix + QStringLiteral("Texture '") + fileName(true) + QStringLiteral("': ");
}

QString CustomTextureAdapter::fileName(bool nameOnly) const
{
    return m_customTexture->textureFileName(nameOnly);
}

QString CustomTextureAdapter::originalFileName() const
{
    return m_customTexture->textureFileName(false);
}

QString CustomTextureAdapter::mappingKey() const
{
    return QString();
}

QString CustomTextureAdapter::uvSetName() const
{
    return m_customTexture->uvSet();
}

double CustomTextureAdapter::scaleFactor() const
{
    return m_customTexture->scaleFactor();
}

QSize CustomTextureAdapter::imageSize() const
{
    return ImageCache::imageSize(m_customTexture->textureFileName(false));
}

void CustomTextureAdapter::setFileName(const QString&)
{
}
