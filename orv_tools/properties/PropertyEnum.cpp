/*
 * Ties an enum property to its description: setValue checks the element first and leaves storing
 * and undo to PropertyT.
 */
#include "PropertyEnum.h"

#include "PropertyDescriptionEnum.h"
#include "PropertyVisitor.h"

#include <ErrorTypeConflict.h>

// The description is dereferenced for the starting value, so it must not be null.
PropertyEnum::PropertyEnum(GProject* project, PropertyDescriptionEnum* description)
    : PropertyT<PropertyEnumElement>(project, description->defaultValue()), m_description(description)
{
}

PropertyEnum::~PropertyEnum() = default;

void PropertyEnum::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

void PropertyEnum::setValue(const PropertyEnumElement& element, const QString& undoText)
{
    // Equality ignores the number, so an element with a known name and display name passes
    // whatever its value().
    if (!m_description->elements().contains(element))
        throw ErrorTypeConflict(QStringLiteral("%1 (%2) is not an element of enum %3")
                                    .arg(element.name(), element.displayName(), m_description->name()));
    PropertyT<PropertyEnumElement>::setValue(element, undoText);
}
