/*
 * Declares the description of a QPointF property, which adds bounds and a decimal count to the
 * default value held by the base.
 */
#pragma once

#include "PropertyDescriptionT.h"

#include <QPointF>

// A point description; the bounds apply per coordinate.
class PropertyDescriptionPointF : public PropertyDescriptionT<QPointF>
{
public:
    // With the optional arguments left out, the default is (0, 0) and each coordinate may run from
    // -1000000 to 1000000.
    PropertyDescriptionPointF(const QString& name, const QString& displayName, const QString& toolTip,
                              const QPointF& defaultValue = QPointF(),
                              const QPointF& minimum = QPointF(-1e6, -1e6),
                              const QPointF& maximum = QPointF(1e6, 1e6), int decimals = 2);

    void accept(PropertyDescriptionVisitor& visitor) override;

    QPointF minimum() const { return m_minimum; }
    QPointF maximum() const { return m_maximum; }
    int decimals() const { return m_decimals; }

private:
    QPointF m_minimum;
    QPointF m_maximum;
    int m_decimals;
};
