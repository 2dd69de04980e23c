#include "TextureTypeList.h"

#include "GraphicsModelFile.h"
#include "ITextureTypeMapping.h"
#include "Material.h"
#include "Project.h"
#include "ProjectItemTags.h"
#include "Scene.h"
#include "TextureTypeNames.h"

#include <QHash>
#include <QSet>

#include <algorithm>

TextureTypeList::TextureTypeList(Project* project)
    : PropertyListT<TextureTypeMapping>(project, true, ProjectItemTags::textureType)
    , m_project(project)
{
}

TextureTypeList::~TextureTypeList() = default;

QStringList TextureTypeList::typeNames() const
{
    QStringList names = TextureTypeNames::defaultTextureTypeNames();
    for (int i = 0; i < count(); ++i)
        names.append(at(i)->mappedTypeName());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

TextureTypeMapping* TextureTypeList::findOrAddMapping(const QString& originalTypeName)
{
    for (int i = 0; i < count(); ++i) {
        TextureTypeMapping* mapping = at(i);
        if (mapping->originalTypeName() == originalTypeName)
            return mapping;
    }
    return addMapping(originalTypeName, QStringLiteral("add texture type"));
}

void TextureTypeList::addMappingsForModel(GraphicsModelFile* modelFile)
{
    QHash<QString, TextureTypeMapping*> byName;
    for (int i = 0; i < count(); ++i)
        byName.insert(at(i)->originalTypeName(), at(i));
    for (Material* material : modelFile->scene()->materials()) {
        QList<ITextureTypeMapping*> mappings;
        for (const QString& type : material->originalTextureTypes()) {
            TextureTypeMapping* mapping = byName.value(type);
            if (!mapping) {
                mapping = addMapping(type, QStringLiteral("add type mapping"));
                byName.insert(type, mapping);
            }
            mappings.append(mapping);
        }
        material->setTypeMappings(mappings);
    }
}

void TextureTypeList::applyDefaultMapping(TextureTypeMapping* mapping)
{
    const QString original = mapping->originalTypeName();
    QString mapped = TextureTypeNames::fbxTextureType(original);
    if (mapped.isNull())
        mapped = QString(original).remove(QStringLiteral("Maya|"));
    mapping->setMappedTypeName(mapped);
}

void TextureTypeList::removeUnusedMappings(Project* project)
{
    QSet<QString> used;
    for (const GraphicsModelFile* entry : project->modelFiles(false))
        for (const Material* material : entry->scene()->materials())
            for (const QString& type : material->originalTextureTypes())
                used.insert(type);
    for (int i = count() - 1; i >= 0; --i)
        if (!used.contains(at(i)->originalTypeName()))
            removeAtNoUndo(i);
}

TextureTypeMapping* TextureTypeList::addMapping(const QString& originalTypeName, const QString& undoText)
{
    auto mapping = QSharedPointer<TextureTypeMapping>::create(m_project, originalTypeName);
    applyDefaultMapping(mapping.data());
    appendShared(mapping, undoText);
    return mapping.data();
}
