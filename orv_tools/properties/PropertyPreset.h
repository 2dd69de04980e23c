#pragma once

#include "PropertyStructDynamic.h"

class PropertyDescriptionPreset;
class PropertyString;

// A reusable set of values of one preset type: the members "name" and "data". A named preset
// lives in its type's collection; an unnamed one belongs to the reference that holds it.
class PropertyPreset : public PropertyStructDynamic
{
public:
    // Without a preset type the data struct is empty.
    PropertyPreset(GProject* project, PropertyDescriptionPreset* presetDescription);
    ~PropertyPreset() override;

    void accept(PropertyVisitor& visitor) override;

    PropertyDescriptionPreset* presetDescription() const { return m_presetDescription; }
    void setPresetDescription(PropertyDescriptionPreset* presetDescription) { m_presetDescription = presetDescription; }
    PropertyString* nameProperty() const;
    PropertyStruct* data() const;
    bool isNamed() const;

private:
    PropertyDescriptionPreset* m_presetDescription;
};
