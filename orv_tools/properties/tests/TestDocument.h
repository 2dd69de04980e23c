#pragma once

#include "GProject.h"
#include "PropertyFactory.h"
#include "PropertySerializer.h"
#include "PropertyString.h"

#include <QHash>

class PropertyDescriptionEnum;
class PropertyDescriptionPreset;
class PropertyDescriptionReference;

// A list item whose text is its value, for sorted lists and find.
class TextItem : public PropertyString
{
public:
    using PropertyString::PropertyString;
    QString toString() const override { return value(); }
};

// The preset type "brush" with the members "size" and "hardness".
PropertyDescriptionPreset* brushType();
PropertyDescriptionEnum* imageFormatDescription();
PropertyDescriptionReference* sharedBrushDescription();
PropertyDescriptionReference* ownBrushDescription();
QList<PropertyDescription*> entryDescriptions();

// A project holding one property of every kind: "values" made from descriptions, a nested
// struct, lists and the value types that descriptions do not make. Like the application's
// project, its root has no description members, so "preset_collections" comes first.
class TestDocument : public GProject
{
public:
    TestDocument();
    PropertyStruct* values() const;
};

// Stands in for the project-file reader: makes the list items of TestDocument by tag.
class TestFactory : public PropertyFactory
{
public:
    explicit TestFactory(GProject* project, QHash<QString, QByteArray>* blobs = nullptr)
        : m_project(project), m_blobs(blobs)
    {
    }

    Property* create(const QString& tag, PropertyList* list) override;
    PropertyEnumElement enumElement(PropertyDescriptionEnum* description, const QString& name) override;
    PropertyPreset* createPreset(const QString& typeName) override;
    QByteArray loadBinaryLargeObject(const QString& name) override;

    bool presetsAllowed = true;

private:
    GProject* m_project;
    QHash<QString, QByteArray>* m_blobs;
};

// Keeps the blobs it is given.
class TestSerializer : public PropertySerializer
{
public:
    void saveBinaryLargeObject(const QString& name, const QByteArray& bytes) override { blobs.insert(name, bytes); }
    QHash<QString, QByteArray> blobs;
};
