#pragma once

#include "PropertyStructDynamic.h"

class Material;
class Project;
class PropertyDouble;
class PropertyFilename;
class PropertyString;
class Scene;

// A texture file the user adds to a named material of a model under a type the model file does
// not provide. Stored in the project file; a CustomTextureAdapter presents it in the scene.
class CustomTexture : public PropertyStructDynamic
{
public:
    explicit CustomTexture(Project* project);
    // For the material's model and name, under the given type.
    CustomTexture(Project* project, Material* material, const QString& textureType);
    ~CustomTexture() override;

    QString modelFileName() const;
    QString materialName() const;
    QString textureFileName(bool nameOnly) const;
    QString textureType() const;
    QString uvSet() const;
    double scaleFactor() const;

    void setTextureFileName(const QString& fileName);
    void setTextureType(const QString& type);
    void setScaleFactor(double factor);
    void setUvSet(const QString& name);

private:
    PropertyFilename* m_modelFileName;
    PropertyFilename* m_textureFileName;
    PropertyString* m_materialName;
    PropertyString* m_textureType;
    PropertyString* m_uvSet;
    PropertyDouble* m_scaleFactor;
};
