#pragma once

#include "PropertyVisitor.h"

#include <QDir>
#include <QString>

class Property;
class PropertyFileSink;
class PropertySerializer;

// Writes a property tree through a sink in the property XML format; byte arrays go to the
// serializer. File names are written relative to the base directory.
class PropertyFileWriteVisitor : public PropertyVisitor
{
public:
    PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer);
    ~PropertyFileWriteVisitor() override;

    void setBaseDirectory(const QString& path);
    // Writes the property as one element named tag; a null or unserialisable property writes nothing.
    void write(PropertyFileSink* sink, Property* property, const QString& tag);

    void visit(GProject* project) override;
    void visit(PropertyPreset* property) override;
    void visit(PropertyPresetCollection* property) override;
    void visit(PropertyStruct* property) override;
    void visit(PropertyList* property) override;
    void visit(PropertyIntList* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyBool* property) override;

    void visitStruct(PropertyStruct* property) override;
    void visitList(PropertyList* property) override;

private:
    PropertyFileSink* m_sink = nullptr;
    QDir m_baseDirectory;
    PropertySerializer* m_serializer;
};
