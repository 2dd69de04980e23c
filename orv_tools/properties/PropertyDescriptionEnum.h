#pragma once

#include "PropertyDescriptionT.h"
#include "PropertyEnumElement.h"

#include <QList>

// An enumeration: its elements in the order they were added, and the default element.
class PropertyDescriptionEnum : public PropertyDescriptionT<PropertyEnumElement>
{
public:
    // A default element with a name also becomes the first element.
    PropertyDescriptionEnum(const QString& name, const QString& displayName, const QString& toolTip,
                            const PropertyEnumElement& defaultElement = PropertyEnumElement());

    void accept(PropertyDescriptionVisitor& visitor) override;

    void addElement(const QString& displayName, const QString& name);
    void addElement(const PropertyEnumElement& element);
    QList<PropertyEnumElement> elements() const { return m_elements; }
    // The first element stored under the name; throws ErrorDoesNotExist when there is none.
    PropertyEnumElement element(const QString& name) const;

    using PropertyDescriptionT<PropertyEnumElement>::setDefaultValue;
    void setDefaultValue(const QString& name);

private:
    QList<PropertyEnumElement> m_elements;
};
