/*
 * Describes a file-name property: the constructor passes no default, so the default is
 * GFileName(), and accept hands the object to the visitor's matching overload.
 */
#include "PropertyDescriptionFilename.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionFilename::PropertyDescriptionFilename(const QString& name, const QString& displayName,
                                                         const QString& toolTip, int fileKind)
    : PropertyDescriptionT<GFileName>(name, displayName, toolTip), m_fileKind(fileKind)
{
}

void PropertyDescriptionFilename::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
