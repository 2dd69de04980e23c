#pragma once

#include "PropertyListT.h"
#include "PropertyPreset.h"

class PropertyDescriptionPreset;

// The presets of one preset type. Only append checks names: a file read without undo may
// bring unnamed or repeated names.
class PropertyPresetCollection : public PropertyListT<PropertyPreset>
{
public:
    PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* presetDescription);
    ~PropertyPresetCollection() override;

    void accept(PropertyVisitor& visitor) override;
    // Refuses unnamed presets and names already present; an empty undo text reads "Add <type> <name>".
    void append(Property* item, const QString& undoText) override;

    PropertyDescriptionPreset* presetDescription() const { return m_presetDescription; }
    QString typeName() const;
    bool contains(const QString& name) const;
    // The first preset of that name; throws ErrorDoesNotExist when there is none.
    QSharedPointer<PropertyPreset> find(const QString& name) const;
    QStringList presetNames() const;
    // Removes every preset of that name, one undo command each.
    void removePreset(const QString& name, const QString& undoText);

private:
    PropertyDescriptionPreset* m_presetDescription;
};
