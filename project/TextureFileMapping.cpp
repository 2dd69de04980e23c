#include "TextureFileMapping.h"

#include "AddMember.h"
#include "Project.h"
#include "PropertyDouble.h"
#include "PropertyFilename.h"
#include "PropertyString.h"

#include <Metrics.h>

#include <QDir>
#include <QFileInfo>

TextureFileMapping::TextureFileMapping(Project* project)
    : PropertyStructDynamic(project, {})
{
    m_modelFileName = addMember(this, QStringLiteral("model_file_name"), std::make_unique<PropertyFilename>(project));
    m_texture = addMember(this, QStringLiteral("texture"), std::make_unique<PropertyString>(project));
    m_mappedFileName = addMember(this, QStringLiteral("mapped_file_name"), std::make_unique<PropertyFilename>(project));
    m_scaleFactor = addMember(this, QStringLiteral("scale_factor"), std::make_unique<PropertyDouble>(project, 1.0));
}

TextureFileMapping::TextureFileMapping(Project* project, const QString& key)
    : TextureFileMapping(project)
{
    const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
    m_modelFileName->setValueNoUndo(GFileName(colon < 0 ? QString() : key.left(colon)));
    m_texture->setValueNoUndo(colon < 0 ? key : key.mid(colon + 1));
}

TextureFileMapping::~TextureFileMapping() = default;

QString TextureFileMapping::key() const
{
    const QString model = modelFileName();
    return model.isEmpty() ? QString() : model + QLatin1Char(':') + texture();
}

QString TextureFileMapping::modelFileName() const
{
    return m_modelFileName->value().path();
}

QString TextureFileMapping::texture() const
{
    return m_texture->value();
}

QString TextureFileMapping::mappedFileName() const
{
    return m_mappedFileName->value().path();
}

double TextureFileMapping::scaleFactor() const
{
    return m_scaleFactor->value();
}

void TextureFileMapping::setMappedFileName(const QString& fileName)
{
    trackMappedFileChange(fileName);
    m_mappedFileName->setValue(GFileName(fileName), QStringLiteral("change texture file name"));
}

void TextureFileMapping::setScaleFactor(double factor)
{
    m_scaleFactor->setValue(factor, QStringLiteral("change texture scale factor"));
}

void TextureFileMapping::trackMappedFileChange(const QString& fileName) const
{
    if (fileName.isEmpty() || fileName == mappedFileName())
        return;
    const QDir modelFolder(QFileInfo(modelFileName()).absolutePath());
    const QString relative = modelFolder.relativeFilePath(QFileInfo(fileName).absolutePath());
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype up = parts.count(QStringLiteral(".."));
    if (parts.isEmpty() || up > 1 || parts.size() - up > 2)
        return;
    // Folder names are the user's business: the event tells only the shape of the path.
    QStringList shape;
    for (const QString& part : parts)
        shape.append(part == QLatin1String("..") || part == QLatin1String(".") ? part : QStringLiteral("*"));
    Metrics::trackEvent(QStringLiteral("set texture file"),
                        {{QStringLiteral("relative path to model file"), shape.join(QLatin1Char('/'))}});
}
