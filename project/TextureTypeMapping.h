#pragma once

#include "ITextureTypeMapping.h"
#include "PropertyStructDynamic.h"

class Project;
class PropertyString;

// Maps a texture type as a model's material names it to an output texture type. Its text form
// is the original name, by which the sorted type list orders and finds it.
class TextureTypeMapping : public PropertyStructDynamic, public ITextureTypeMapping
{
public:
    explicit TextureTypeMapping(Project* project);
    TextureTypeMapping(Project* project, const QString& originalTypeName);
    ~TextureTypeMapping() override;

    QString toString() const override;

    QString originalTypeName() const override;
    QString mappedTypeName() const override;
    PropertyString* mappedTypeNameProperty() const { return m_mappedTypeName; }
    void setMappedTypeName(const QString& name);
    // The mapped name, or the original one while the mapped name is empty.
    QString effectiveTypeName() const;

private:
    PropertyString* m_originalTypeName;
    PropertyString* m_mappedTypeName;
};
