#pragma once

#include "PropertyListT.h"
#include "PropertyPresetCollection.h"

// The project's preset collections, at most one per preset type when filled without undo.
// Each collection is written under its type name followed by "_list".
class PropertyPresetCollectionList : public PropertyListT<PropertyPresetCollection>
{
public:
    explicit PropertyPresetCollectionList(GProject* project);
    ~PropertyPresetCollectionList() override;

    // An empty collection of the same type gives way; a filled one makes the new one refused.
    void appendNoUndo(Property* item) override;
    QString itemTagFor(const Property* item) const override;
};
