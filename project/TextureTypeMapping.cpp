#include "TextureTypeMapping.h"

#include "AddMember.h"
#include "Project.h"
#include "PropertyString.h"

TextureTypeMapping::TextureTypeMapping(Project* project)
    : PropertyStructDynamic(project, {})
{
    m_originalTypeName = addMember(this, QStringLiteral("original_type_name"), std::make_unique<PropertyString>(project));
    m_mappedTypeName = addMember(this, QStringLiteral("mapped_type_name"), std::make_unique<PropertyString>(project));
}

TextureTypeMapping::TextureTypeMapping(Project* project, const QString& originalTypeName)
    : TextureTypeMapping(project)
{
    m_originalTypeName->setValueNoUndo(originalTypeName);
}

TextureTypeMapping::~TextureTypeMapping() = default;

QString TextureTypeMapping::toString() const
{
    return originalTypeName();
}

QString TextureTypeMapping::originalTypeName() const
{
    return m_originalTypeName->value();
}

QString TextureTypeMapping::mappedTypeName() const
{
    return m_mappedTypeName->value();
}

void TextureTypeMapping::setMappedTypeName(const QString& name)
{
    m_mappedTypeName->setValue(name, QStringLiteral("change texture type"));
}

QString TextureTypeMapping::effectiveTypeName() const
{
    const QString mapped = mappedTypeName();
    return mapped.isEmpty() ? originalTypeName() : mapped;
}
