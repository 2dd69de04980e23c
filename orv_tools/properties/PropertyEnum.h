#pragma once

#include "PropertyEnumElement.h"
#include "PropertyT.h"

class PropertyDescriptionEnum;

// One element of an enumeration description; setValue refuses elements the description lacks.
class PropertyEnum : public PropertyT<PropertyEnumElement>
{
public:
    // Starts at the description's default element. The description must outlive the property.
    PropertyEnum(GProject* project, PropertyDescriptionEnum* description);
    ~PropertyEnum() override;

    void accept(PropertyVisitor& visitor) override;
    void setValue(const PropertyEnumElement& element, const QString& undoText) override;

    PropertyDescriptionEnum* description() const { return m_description; }

private:
    PropertyDescriptionEnum* m_description;
};
