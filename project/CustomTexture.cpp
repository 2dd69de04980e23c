#include "CustomTexture.h"

#include "AddMember.h"
#include "CustomTextureAdapter.h"
#include "GraphicsModelFile.h"
#include "IModelFileEntry.h"
#include "Material.h"
#include "Project.h"
#include "PropertyDouble.h"
#include "PropertyFilename.h"
#include "PropertyString.h"
#include "Scene.h"

#include <QFileInfo>

CustomTexture::CustomTexture(Project* project)
    : PropertyStructDynamic(project, {})
{
    m_modelFileName = addMember(this, QStringLiteral("model_file_name"), std::make_unique<PropertyFilename>(project));
    m_textureFileName = addMember(this, QStringLiteral("texture_file_name"), std::make_unique<PropertyFilename>(project));
    m_materialName = addMember(this, QStringLiteral("material_name"), std::make_unique<PropertyString>(project));
    m_textureType = addMember(this, QStringLiteral("texture_type"), std::make_unique<PropertyString>(project));
    m_uvSet = addMember(this, QStringLiteral("uv_set"), std::make_unique<PropertyString>(project));
    m_scaleFactor = addMember(this, QStringLiteral("scale_factor"), std::make_unique<PropertyDouble>(project, 1.0));
}

CustomTexture::CustomTexture(Project* project, Material* material, const QString& textureType)
    : CustomTexture(project)
{
    const IModelFileEntry* entry = material->graphicsModelFile();
    m_modelFileName->setValueNoUndo(GFileName(entry ? entry->fileName(false) : QString()));
    m_materialName->setValueNoUndo(material->name());
    m_textureType->setValueNoUndo(textureType);
}

CustomTexture::~CustomTexture() = default;

Material* CustomTexture::materialIn(const Scene* scene) const
{
    const IModelFileEntry* entry = scene ? scene->graphicsModelFile() : nullptr;
    if (!entry || entry->fileName(false) != modelFileName())
        return nullptr;
    const QString name = materialName();
    for (Material* candidate : scene->materials())
        if (candidate->name() == name)
            return candidate;
    return nullptr;
}

Material* CustomTexture::material(const Project* project) const
{
    for (const GraphicsModelFile* modelFile : project->modelFiles(false))
        if (Material* found = materialIn(modelFile->scene()))
            return found;
    return nullptr;
}

void CustomTexture::setPresentedNoUndo(const bool& presented)
{
    Material* target = material(static_cast<const Project*>(Property::project()));
    if (!target)
        return;
    const QString type = textureType();
    Texture* current = target->textureByOriginalType(type);
    if (presented && !current) {
        auto adapter = std::make_unique<CustomTextureAdapter>(target->scene(), this);
        target->addTexture(adapter.get(), type);
        adapter.release();
    } else if (!presented) {
        auto* adapter = dynamic_cast<CustomTextureAdapter*>(current);
        if (!adapter || adapter->customTexture() != this)
            return;
        target->removeTexture(type);
        // The scene keeps owning the adapter but lists it no more.
        target->scene()->removeTexture(adapter);
    }
}

QString CustomTexture::modelFileName() const
{
    return m_modelFileName->value().path();
}

QString CustomTexture::materialName() const
{
    return m_materialName->value();
}

QString CustomTexture::textureFileName(bool nameOnly) const
{
    const QString path = m_textureFileName->value().path();
    return nameOnly ? QFileInfo(path).fileName() : path;
}

QString CustomTexture::textureType() const
{
    return m_textureType->value();
}

QString CustomTexture::uvSet() const
{
    return m_uvSet->value();
}

double CustomTexture::scaleFactor() const
{
    return m_scaleFactor->value();
}

void CustomTexture::setTextureFileName(const QString& fileName)
{
    m_textureFileName->setValue(GFileName(fileName), QStringLiteral("set texture file name"));
}

void CustomTexture::setTextureType(const QString& type)
{
    m_textureType->setValue(type, QStringLiteral("set texture type"));
}

void CustomTexture::setScaleFactor(double factor)
{
    m_scaleFactor->setValue(factor, QStringLiteral("set scale factor"));
}

void CustomTexture::setUvSet(const QString& name)
{
    m_uvSet->setValue(name, QStringLiteral("set uv-set name"));
}
