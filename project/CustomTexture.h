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

    // The material of the entry's model and name in the scene, if the scene is of that model
    // (paths and names compared exactly); null otherwise.
    Material* materialIn(const Scene* scene) const;
    // The first such material among the project's loaded models.
    Material* material(const Project* project) const;

    // Puts an adapter for the entry into its loaded material when that has no texture of the type
    // yet, or takes the entry's own adapter out of it; the undo step of removing the entry.
    void setPresentedNoUndo(const bool& presented);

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
