/*
 * Ties a member to the description of the preset type it refers to. The pointer is stored but not
 * deleted here, so that description must outlive its use.
 */
#include "PropertyDescriptionReference.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionReference::PropertyDescriptionReference(PropertyDescriptionPreset* presetDescription,
                                                           const QString& name, const QString& displayName,
                                                           const QString& toolTip)
    : PropertyDescription(name, displayName, toolTip), m_presetDescription(presetDescription)
{
}

void PropertyDescriptionReference::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
