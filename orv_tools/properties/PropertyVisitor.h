#pragma once

class GProject;
class PropertyStruct;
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
// Structs are walked member by member unless an overload decides otherwise.
class PropertyVisitor
{
public:
    virtual ~PropertyVisitor();

    virtual void visit(GProject* project);
    virtual void visit(PropertyStruct* property);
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
};
