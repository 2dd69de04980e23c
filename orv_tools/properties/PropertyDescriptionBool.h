/*
 * Adds visitor dispatch to PropertyDescriptionT<bool> and a constructor without a default
 * parameter.
 */
#pragma once

#include "PropertyDescriptionT.h"

class PropertyDescriptionBool : public PropertyDescriptionT<bool>
{
public:
    PropertyDescriptionBool(const QString& name, const QString& displayName, const QString& toolTip);

    void accept(PropertyDescriptionVisitor& visitor) override;
};
