/*
 * Builds a struct of two members, a name and a nested struct made from the preset type's
 * descriptions. The accessors look them up by the texts "name" and "data", so these must match the
 * constructor's.
 */
#include "PropertyPreset.h"

#include "PropertyDescriptionPreset.h"
#include "PropertyString.h"
#include "PropertyVisitor.h"

#include <memory>

PropertyPreset::PropertyPreset(GProject* project, PropertyDescriptionPreset* presetDescription)
    : PropertyStructDynamic(project, {}), m_presetDescription(presetDescription)
{
    addProperty("name", new PropertyString(project, QString()));
    const QList<PropertyDescription*> descriptions =
        presetDescription ? presetDescription->propertyDescriptions() : QList<PropertyDescription*>();
    auto data = std::make_unique<PropertyStructDynamic>(project, descriptions);
    addProperty("data", data.get());
    // Released only once addProperty has returned; if it throws, the unique_ptr still frees the
    // struct.
    data.release();
}

PropertyPreset::~PropertyPreset() = default;

void PropertyPreset::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

PropertyString* PropertyPreset::nameProperty() const
{
    return get<PropertyString>("name");
}

PropertyStruct* PropertyPreset::data() const
{
    return get<PropertyStruct>("data");
}

bool PropertyPreset::isNamed() const
{
    return !nameProperty()->value().isEmpty();
}
