/*
 * Declares the visitor that a PropertyStructDynamic uses in its constructor to fill itself. One
 * factory serves one struct, and the order of the visits becomes the order of the members.
 */
#pragma once

#include "PropertyDescriptionVisitor.h"

#include <QString>

#include <memory>

class GProject;
class Property;
class PropertyStructDynamic;

// Turns descriptions into the members of a struct under construction.
class PropertyStructFactory : public PropertyDescriptionVisitor
{
public:
    // Both pointers are kept but not owned, so the target must outlive the factory.
    PropertyStructFactory(GProject* project, PropertyStructDynamic* target);

    void visit(PropertyDescriptionColor* description) override;
    void visit(PropertyDescriptionVector3D* description) override;
    void visit(PropertyDescriptionSizeF* description) override;
    void visit(PropertyDescriptionPointF* description) override;
    // Throws, since a struct may not contain a preset; a reference member is accepted instead.
    void visit(PropertyDescriptionPreset* description) override;
    void visit(PropertyDescriptionFilename* description) override;
    void visit(PropertyDescriptionReference* description) override;
    void visit(PropertyDescriptionEnum* description) override;
    void visit(PropertyDescriptionBool* description) override;
    void visit(PropertyDescriptionString* description) override;
    void visit(PropertyDescriptionDouble* description) override;
    void visit(PropertyDescriptionUnsignedLongLong* description) override;
    void visit(PropertyDescriptionUnsignedInt* description) override;
    void visit(PropertyDescriptionInt* description) override;

private:
    // The property is deleted when the struct refuses it.
    void add(const QString& name, std::unique_ptr<Property> property);
    // Defined in the .cpp file, so it can be instantiated only there.
    template <typename P, typename D>
    void addWithDefault(D* description);

    PropertyStructDynamic* m_target;
    // Handed to each property the factory makes.
    GProject* m_project;
};
