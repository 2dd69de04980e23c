/*
 * Inherits the constructors of PropertyDescriptionNumber<double> unchanged and adds only the
 * visitor dispatch.
 */
#pragma once

#include "PropertyDescriptionNumber.h"

class PropertyDescriptionDouble : public PropertyDescriptionNumber<double>
{
public:
    using PropertyDescriptionNumber<double>::PropertyDescriptionNumber;

    void accept(PropertyDescriptionVisitor& visitor) override;
};
