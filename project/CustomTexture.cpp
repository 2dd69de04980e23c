#include "CustomTexture.h"

#include "AddMember.h"
#include "IModelFileEntry.h"
#include "Material.h"
#include "Project.h"
#include "PropertyDouble.h"
#include "PropertyFilename.h"
#include "PropertyString.h"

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
