#pragma once

class GProject;
class PropertyPreset;
class PropertyPresetCollection;
class PropertyStruct;
class PropertyList;
class PropertyIntList;
class PropertyStringList;
class PropertyReference;
class PropertyByteArray;
class PropertyRect;
class PropertyPolygon;
class PropertyCircle;
class PropertyFilename;
class PropertyEnum;
class PropertyColor;
class PropertyVector3D;
class PropertySizeF;
class PropertyPointF;
class PropertyDouble;
class PropertyUnsignedLongLong;
class PropertyUnsignedInt;
class PropertyInt;
class PropertyString;
class PropertyBool;

// Double dispatch over the property classes: every accept calls the overload of its own class.
// Structs and lists are walked member by member and item by item unless an overload decides
// otherwise.
class PropertyVisitor
{
public:
    virtual ~PropertyVisitor();

    virtual void visit(GProject* project);
    virtual void visit(PropertyPreset* property);
    virtual void visit(PropertyPresetCollection* property);
    virtual void visit(PropertyStruct* property);
    virtual void visit(PropertyList* property);
    virtual void visit(PropertyIntList* property) = 0;
    virtual void visit(PropertyStringList* property) = 0;
    virtual void visit(PropertyReference* property) = 0;
    virtual void visit(PropertyByteArray* property) = 0;
    virtual void visit(PropertyRect* property) = 0;
    virtual void visit(PropertyPolygon* property) = 0;
    virtual void visit(PropertyCircle* property) = 0;
    virtual void visit(PropertyFilename* property) = 0;
    virtual void visit(PropertyEnum* property) = 0;
    virtual void visit(PropertyColor* property) = 0;
    virtual void visit(PropertyVector3D* property) = 0;
    virtual void visit(PropertySizeF* property) = 0;
    virtual void visit(PropertyPointF* property) = 0;
    virtual void visit(PropertyDouble* property) = 0;
    virtual void visit(PropertyUnsignedLongLong* property) = 0;
    virtual void visit(PropertyUnsignedInt* property) = 0;
    virtual void visit(PropertyInt* property) = 0;
    virtual void visit(PropertyString* property) = 0;
    virtual void visit(PropertyBool* property) = 0;

    // Visits the members in member order.
    virtual void visitStruct(PropertyStruct* property);
    // Visits the items in list order; the count is read once at the start.
    virtual void visitList(PropertyList* property);
};
