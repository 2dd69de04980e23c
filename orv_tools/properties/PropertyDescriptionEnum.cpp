/*
 * Keeps the elements of an enumeration in a list and finds them by name with a linear search.
 * Choosing a default by name uses the same search, so the element must have been added before.
 */
#include "PropertyDescriptionEnum.h"

#include "PropertyDescriptionVisitor.h"

#include <ErrorDoesNotExist.h>

PropertyDescriptionEnum::PropertyDescriptionEnum(const QString& name, const QString& displayName,
                                                 const QString& toolTip, const PropertyEnumElement& defaultElement)
    : PropertyDescriptionT<PropertyEnumElement>(name, displayName, toolTip, defaultElement)
{
    // An element without a name means that no default was given, so it does not enter the list.
    if (!defaultElement.name().isEmpty())
        m_elements.append(defaultElement);
}

void PropertyDescriptionEnum::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}

void PropertyDescriptionEnum::addElement(const QString& displayName, const QString& name)
{
    // Duplicate names are accepted, but element() returns the first match, so a later one is
    // reachable only through elements().
    m_elements.append(PropertyEnumElement(displayName, name));
}

void PropertyDescriptionEnum::addElement(const PropertyEnumElement& element)
{
    m_elements.append(element);
}

PropertyEnumElement PropertyDescriptionEnum::element(const QString& name) const
{
    for (const PropertyEnumElement& element : m_elements) {
        if (element.name() == name)
            return element;
    }
    throw ErrorDoesNotExist(
        QStringLiteral("Enumeration type '%1' does not have '%2' element").arg(this->name(), name));
}

void PropertyDescriptionEnum::setDefaultValue(const QString& name)
{
    // element() throws for an unknown name before the default is touched. Its result selects the
    // inherited overload, so this does not recurse.
    setDefaultValue(element(name));
}
