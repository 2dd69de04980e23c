/*
 * Declares the description of a QSizeF property, whose omitted default is the invalid size -1 by
 * -1.
 */
#pragma once

#include "PropertyDescriptionT.h"
#include <QSizeF>

class PropertyDescriptionSizeF : public PropertyDescriptionT<QSizeF>
{
public:
    PropertyDescriptionSizeF(const QString& name, const QString& displayName, const QString& toolTip,
        const QSizeF& defaultValue = QSizeF());

    void accept(PropertyDescriptionVisitor& visitor) override;
};
