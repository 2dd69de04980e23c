#pragma once

#include "Texture.h"

class CustomTexture;

// Presents a custom texture in its material like a texture of the model file: file, UV set,
// scale and size all come from the entry, which the project's list owns. The model file never
// changes through it.
class CustomTextureAdapter : public Texture
{
public:
    CustomTextureAdapter(SceneNode* parent, CustomTexture* customTexture);
    ~CustomTextureAdapter() override;

    CustomTexture* customTexture() const { return m_customTexture; }

    QString logPrefix() const override;
    QString fileName(bool nameOnly) const override;
    QString originalFileName() const override;
    // Empty: no file mapping serves a custom texture.
    QString mappingKey() const override;
    int kindCode() const override { return 5; }
    QString uvSetName() const override;
    double scaleFactor() const override;
    // Throws Error when the image cannot be read.
    QSize imageSize() const override;
    // Does nothing: the entry keeps its path.
    void setFileName(const QString& path) override;

private:
    CustomTexture* m_customTexture;
};
