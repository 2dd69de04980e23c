#pragma once

#include "PropertyEnumElement.h"

#include <QByteArray>
#include <QString>

class Property;
class PropertyDescriptionEnum;
class PropertyList;
class PropertyPreset;

// What a reader cannot make by itself: list items by tag, enumeration elements by stored key,
// unnamed presets and blobs stored apart from the document.
class PropertyFactory
{
public:
    virtual ~PropertyFactory();

    // A new item for the list, owned by the caller.
    virtual Property* create(const QString& tag, PropertyList* list) = 0;
    virtual bool canCreate(const QString& tag);
    virtual PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& name) = 0;
    // A new unnamed preset of the type, owned by the caller; the base makes none.
    virtual PropertyPreset* createPreset(const QString& typeName);
    // The stored, still compressed bytes of the blob.
    virtual QByteArray loadBinaryLargeObject(const QString& name);
};
