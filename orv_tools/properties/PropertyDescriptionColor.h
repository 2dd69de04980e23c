/*
 * Adds visitor dispatch to PropertyDescriptionT<QColor>; when no default colour is given, it is an
 * invalid QColor.
 */
#pragma once

#include "PropertyDescriptionT.h"
#include <QColor>

class PropertyDescriptionColor : public PropertyDescriptionT<QColor>
{
public:
    PropertyDescriptionColor(const QString& name, const QString& displayName, const QString& toolTip,
        const QColor& defaultValue = QColor());

    void accept(PropertyDescriptionVisitor& visitor) override;
};
