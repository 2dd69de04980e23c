#pragma once

#include "PropertyVisitor.h"

#include <QString>

#include <memory>

class Property;

// Deep copy of a property tree in the source's project. Values reach the copy through the
// undoable setters ("copy '<member>'"); structs and lists are copied as plain dynamic structs
// and plain lists; named presets are shared, unnamed ones copied. Project roots and preset
// collections are refused before anything is created or pushed.
class ClonePropertyVisitor : public PropertyVisitor
{
public:
    // The copy is the caller's; null when the source takes no part in visiting.
    static Property* clone(const Property* source);

    ClonePropertyVisitor();
    ~ClonePropertyVisitor() override;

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
    // Runs the step with the given target, then restores the target and the current name.
    template <typename Step>
    void withTarget(Property* target, Step step);
    void cloneStructElements(PropertyStruct* source, PropertyStruct* copy);
    void cloneListElements(PropertyList* source, PropertyList* copy);
    void attachClone(std::unique_ptr<Property> copy);
    QString undoText() const;
    template <typename P>
    void cloneValue(P* source);

    // Where the next finished copy goes; while null, it becomes the result.
    Property* m_target = nullptr;
    QString m_currentName;
};
