#pragma once

#include "ITextureFileMapping.h"
#include "PropertyStructDynamic.h"

class Project;
class PropertyDouble;
class PropertyFilename;
class PropertyString;

// One texture reference of a model file, redirected to another image file and scaled. Its key,
// "<model path>:<texture>", equals the mapping key of the scene textures it serves.
class TextureFileMapping : public PropertyStructDynamic, public ITextureFileMapping
{
public:
    explicit TextureFileMapping(Project* project);
    // Split at the last ":", so a drive letter stays with the model path.
    TextureFileMapping(Project* project, const QString& key);
    ~TextureFileMapping() override;

    // Empty while the model path is empty.
    QString key() const;
    QString modelFileName() const;
    QString texture() const;
    QString mappedFileName() const override;
    double scaleFactor() const override;

    void setMappedFileName(const QString& fileName);
    void setScaleFactor(double factor);

private:
    // Reports the new file's place relative to the model, only when it lies close to it.
    void trackMappedFileChange(const QString& fileName) const;

    PropertyFilename* m_modelFileName;
    PropertyString* m_texture;
    PropertyFilename* m_mappedFileName;
    PropertyDouble* m_scaleFactor;
};
