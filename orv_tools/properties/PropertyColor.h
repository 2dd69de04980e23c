/*
 * Adds visitor dispatch to PropertyT<QColor>; without a given value it starts as an invalid
 * QColor.
 */
#pragma once

#include "PropertyT.h"
#include <QColor>

// A colour.
class PropertyColor : public PropertyT<QColor>
{
public:
    explicit PropertyColor(GProject* project, const QColor& value = QColor());
    ~PropertyColor() override;

    void accept(PropertyVisitor& visitor) override;
};
