/*
 * Adds a typed default value to the base description and leaves accept to the derived kinds.
 */
#pragma once

#include "PropertyDescription.h"

// A description with a default value of type T.
template <typename T>
class PropertyDescriptionT : public PropertyDescription
{
public:
    PropertyDescriptionT(const QString& name, const QString& displayName, const QString& toolTip,
                         const T& defaultValue = T())
        : PropertyDescription(name, displayName, toolTip), m_defaultValue(defaultValue)
    {
    }

    T defaultValue() const { return m_defaultValue; }
    // The constructor sets the field directly, so an override of this method sees later changes
    // only.
    virtual void setDefaultValue(const T& value) { m_defaultValue = value; }

private:
    T m_defaultValue;
};
