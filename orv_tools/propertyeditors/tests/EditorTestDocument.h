#pragma once

#include "GProject.h"

#include <QList>

class PropertyDescription;
class PropertyDescriptionPreset;
class PropertyPresetCollection;
class PropertyPreset;
class PropertyStruct;

// The preset type "brush": "size" (int 1..512) and "hardness" (double 0..1).
PropertyDescriptionPreset* brushType();

// One member of every kind an editor exists for, plus a size (no editor):
// flag, format, title, count, mask, ratio, file, folder, color, direction, origin, extent, brush.
QList<PropertyDescription*> itemDescriptions();
PropertyDescription* itemDescription(const QString& name);

// A project with three items made from itemDescriptions() and an empty brush collection.
class EditorTestDocument : public GProject
{
public:
    EditorTestDocument();

    PropertyStruct* item(int index) const;
    // Three members of that name, one per item.
    template <typename P>
    QList<P*> members(const QString& name) const;
    QList<Property*> properties(const QString& name, int count = 3) const;
    PropertyPresetCollection* brushes() const;
    // Added without undo.
    QSharedPointer<PropertyPreset> addBrush(const QString& name, int size);
};

template <typename P>
QList<P*> EditorTestDocument::members(const QString& name) const
{
    QList<P*> result;
    for (Property* property : properties(name))
        result.append(static_cast<P*>(property));
    return result;
}
