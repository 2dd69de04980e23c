/*
 * Creates the members of a PropertyStructDynamic by double dispatch: the struct's constructor
 * calls accept on each description, which leads to the visit overload for its kind. Plain values
 * go through addWithDefault, while references and enums are built from the description itself.
 * Each new property ends in add, which hands it to the struct.
 */
#include "PropertyStructFactory.h"

#include "PropertyBool.h"
#include "PropertyColor.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionColor.h"
#include "PropertyDescriptionDouble.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionPointF.h"
#include "PropertyDescriptionReference.h"
#include "PropertyDescriptionSizeF.h"
#include "PropertyDescriptionString.h"
#include "PropertyDescriptionUnsignedInt.h"
#include "PropertyDescriptionUnsignedLongLong.h"
#include "PropertyDescriptionVector3D.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyPointF.h"
#include "PropertyReference.h"
#include "PropertySizeF.h"
#include "PropertyString.h"
#include "PropertyStructDynamic.h"
#include "PropertyUnsignedInt.h"
#include "PropertyUnsignedLongLong.h"
#include "PropertyVector3D.h"

#include <Error.h>

PropertyStructFactory::PropertyStructFactory(GProject* project, PropertyStructDynamic* target)
    : m_target(target), m_project(project)
{
}

void PropertyStructFactory::add(const QString& name, std::unique_ptr<Property> property)
{
    // The struct takes ownership only if addProperty returns. When it throws, for example on a
    // repeated name, the unique_ptr still owns the property and deletes it; releasing first would
    // leak it.
    m_target->addProperty(name, property.get());
    property.release();
}

// P needs a constructor taking a project and a value, and D needs name() and defaultValue().
template <typename P, typename D>
void PropertyStructFactory::addWithDefault(D* description)
{
    // A double description named "width" with default 2.5 becomes a PropertyDouble "width" holding
    // 2.5.
    add(description->name(), std::make_unique<P>(m_project, description->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionColor* description)
{
    addWithDefault<PropertyColor>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionVector3D* description)
{
    addWithDefault<PropertyVector3D>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionSizeF* description)
{
    addWithDefault<PropertySizeF>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionPointF* description)
{
    addWithDefault<PropertyPointF>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionPreset*)
{
    // The error reaches the constructor of the struct, which deletes the members made so far and
    // passes it on.
    throw Error(QStringLiteral("PropertyStruct may not contain a preset property"));
}

void PropertyStructFactory::visit(PropertyDescriptionFilename* description)
{
    addWithDefault<PropertyFilename>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionReference* description)
{
    // No default is read here: PropertyReference creates its own unnamed preset. It also keeps the
    // description pointer, so the description must outlive the property.
    add(description->name(), std::make_unique<PropertyReference>(m_project, description));
}

void PropertyStructFactory::visit(PropertyDescriptionEnum* description)
{
    // The enum property receives the whole description instead of a default value.
    add(description->name(), std::make_unique<PropertyEnum>(m_project, description));
}

void PropertyStructFactory::visit(PropertyDescriptionBool* description)
{
    addWithDefault<PropertyBool>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionString* description)
{
    addWithDefault<PropertyString>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionDouble* description)
{
    addWithDefault<PropertyDouble>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedLongLong* description)
{
    addWithDefault<PropertyUnsignedLongLong>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedInt* description)
{
    addWithDefault<PropertyUnsignedInt>(description);
}

void PropertyStructFactory::visit(PropertyDescriptionInt* description)
{
    addWithDefault<PropertyInt>(description);
}
