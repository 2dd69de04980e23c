/*
 * Holds a project's preset collections and lets a newly loaded one take the place of an empty one
 * with the same type name.
 */
#include "PropertyPresetCollectionList.h"

#include <ErrorAlreadyExists.h>

PropertyPresetCollectionList::PropertyPresetCollectionList(GProject* project)
    : PropertyListT<PropertyPresetCollection>(project, false, QStringLiteral("item"))
{
}

PropertyPresetCollectionList::~PropertyPresetCollectionList() = default;

void PropertyPresetCollectionList::appendNoUndo(Property* item)
{
    checkType(item);
    const auto* collection = static_cast<PropertyPresetCollection*>(item);
    for (int i = 0; i < count();) {
        PropertyPresetCollection* existing = at(i);
        if (existing->typeName() != collection->typeName()) {
            ++i;
            continue;
        }
        // The identity test also refuses a collection that is already in this list, which would
        // otherwise be removed and then appended again.
        if (!existing->isEmpty() || existing == collection)
            throw ErrorAlreadyExists(
                QCoreApplication::translate("PropertyList", "preset collection of type '%1' already exists")
                    .arg(collection->typeName()));
        // The index stays, because the next collection moves into this position.
        removeAtNoUndo(i);
    }
    PropertyListT<PropertyPresetCollection>::appendNoUndo(item);
}

QString PropertyPresetCollectionList::itemTagFor(const Property* item) const
{
    const auto* collection = dynamic_cast<const PropertyPresetCollection*>(item);
    // Type "Line" gives "Line_list"; other items get the general item tag.
    return collection ? collection->typeName() + QStringLiteral("_list") : itemTag();
}
