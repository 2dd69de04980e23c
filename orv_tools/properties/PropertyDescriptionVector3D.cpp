/*
 * Builds a QVector3D description from its name, texts and default, and dispatches it to the
 * visitor's vector overload.
 */
#include "PropertyDescriptionVector3D.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionVector3D::PropertyDescriptionVector3D(const QString& name, const QString& displayName, const QString& toolTip,
        const QVector3D& defaultValue)
    : PropertyDescriptionT<QVector3D>(name, displayName, toolTip, defaultValue)
{
}

void PropertyDescriptionVector3D::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
