/*
 * Declares the description of a QString property, whose omitted default is a null, and therefore
 * empty, string.
 */
#pragma once

#include "PropertyDescriptionT.h"

class PropertyDescriptionString : public PropertyDescriptionT<QString>
{
public:
    PropertyDescriptionString(const QString& name, const QString& displayName, const QString& toolTip,
        const QString& defaultValue = QString());

    void accept(PropertyDescriptionVisitor& visitor) override;
};
