#pragma once

#include "FbxTextureFile.h"
#include "Texture.h"

class FbxGraphObject;
class SceneFbx;

// A file texture of a loaded FBX model. Placement values that the packer cannot honour
// (UV scale, translation, rotation, cropping, swapping) are recorded as errors.
class TextureFbx : public Texture
{
public:
    TextureFbx(SceneFbx* parent, FbxGraphObject* texture);

    FbxGraphObject* fbxTexture() const { return m_file.object(); }

    QString logPrefix() const override;
    QString fileName(bool nameOnly) const override;
    // Where the model's reference is found on this machine (embedded media: the extracted file).
    QString originalFileName() const override;
    QString mappingKey() const override;
    int kindCode() const override { return 5; }
    QString uvSetName() const override;
    double scaleFactor() const override;
    QSize imageSize() const override;
    // The relative reference is written when the model is saved, against the folder saved to.
    void setFileName(const QString& path) override;

    // Fills in the relative reference of a re-pointed texture for a model saved into folder.
    void prepareSave(const QString& folder);

private:
    void checkUnsupportedTransforms();

    FbxTextureFile m_file;
    QString m_repointedFile;
    // The model's own references before the first re-pointing, for the log.
    QString m_replacedFile;
    QString m_replacedRelativeFile;
};
