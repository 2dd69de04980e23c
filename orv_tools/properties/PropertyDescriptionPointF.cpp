/*
 * Stores a point's default, bounds and decimals as given, without comparing the default with the
 * bounds, and dispatches the description to the visitor's point overload.
 */
#include "PropertyDescriptionPointF.h"

#include "PropertyDescriptionVisitor.h"

PropertyDescriptionPointF::PropertyDescriptionPointF(const QString& name, const QString& displayName,
                                                     const QString& toolTip, const QPointF& defaultValue,
                                                     const QPointF& minimum, const QPointF& maximum, int decimals)
    : PropertyDescriptionT<QPointF>(name, displayName, toolTip, defaultValue), m_minimum(minimum),
      m_maximum(maximum), m_decimals(decimals)
{
}

void PropertyDescriptionPointF::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}
