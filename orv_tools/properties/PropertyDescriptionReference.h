#pragma once

#include "PropertyDescription.h"

class PropertyDescriptionPreset;

// A member that refers to a preset of one preset type.
class PropertyDescriptionReference : public PropertyDescription
{
public:
    PropertyDescriptionReference(PropertyDescriptionPreset* presetDescription, const QString& name,
                                 const QString& displayName, const QString& toolTip);

    void accept(PropertyDescriptionVisitor& visitor) override;

    PropertyDescriptionPreset* presetDescription() const { return m_presetDescription; }

private:
    PropertyDescriptionPreset* m_presetDescription;
};
