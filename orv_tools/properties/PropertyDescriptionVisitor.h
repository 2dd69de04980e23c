/*
 * Lets code act on a description by its concrete kind without casts. A description's accept calls
 * visit(this), where the static type of this picks the overload and the virtual call reaches the
 * subclass's version. No overload takes the base description, so a new kind needs an overload of
 * its own.
 */
#pragma once

class PropertyDescriptionColor;
class PropertyDescriptionVector3D;
class PropertyDescriptionSizeF;
class PropertyDescriptionPointF;
class PropertyDescriptionPreset;
class PropertyDescriptionFilename;
class PropertyDescriptionReference;
class PropertyDescriptionEnum;
class PropertyDescriptionBool;
class PropertyDescriptionString;
class PropertyDescriptionDouble;
class PropertyDescriptionUnsignedLongLong;
class PropertyDescriptionUnsignedInt;
class PropertyDescriptionInt;

// One operation per description kind; each does nothing unless overridden.
class PropertyDescriptionVisitor
{
public:
    virtual ~PropertyDescriptionVisitor();

    // A subclass that overrides some overloads hides the rest by name, but calls through a
    // PropertyDescriptionVisitor reference, as in accept, still find them all.
    virtual void visit(PropertyDescriptionColor* description);
    virtual void visit(PropertyDescriptionVector3D* description);
    virtual void visit(PropertyDescriptionSizeF* description);
    virtual void visit(PropertyDescriptionPointF* description);
    virtual void visit(PropertyDescriptionPreset* description);
    virtual void visit(PropertyDescriptionFilename* description);
    virtual void visit(PropertyDescriptionReference* description);
    virtual void visit(PropertyDescriptionEnum* description);
    virtual void visit(PropertyDescriptionBool* description);
    virtual void visit(PropertyDescriptionString* description);
    virtual void visit(PropertyDescriptionDouble* description);
    virtual void visit(PropertyDescriptionUnsignedLongLong* description);
    virtual void visit(PropertyDescriptionUnsignedInt* description);
    virtual void visit(PropertyDescriptionInt* description);
};
