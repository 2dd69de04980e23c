#pragma once

#include "PropertyVisitor.h"

#include <QDir>
#include <QSet>
#include <QString>

class PropertyFactory;
class PropertyFileSource;

// Reads a property XML document into an existing tree: values without undo, list items made by
// the factory and appended without undo. Failures throw Error; what was read stays in the tree.
// Meant for one read.
class PropertyFileReadVisitor : public PropertyVisitor
{
public:
    PropertyFileReadVisitor(GProject* project, PropertyFactory* factory);
    ~PropertyFileReadVisitor() override;

    // The source's current element must be the root's; relative file names resolve against
    // the base directory.
    void read(PropertyFileSource* source, GProject* root, const QString& baseDirectory);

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

private:
    void readStruct(PropertyStruct* property);
    void readList(PropertyList* property);
    void readListItems(PropertyList* property);
    double attributeAsDouble(const QString& name) const;

    PropertyFileSource* m_source = nullptr;
    GProject* m_project;
    PropertyFactory* m_factory;
    QDir m_baseDirectory;
    // Equal strings of one read share one buffer.
    QSet<QString> m_stringPool;
};
