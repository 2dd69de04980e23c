/*
 * Declares the unsigned int description, whose inherited constructor defaults to the type's full
 * range.
 */
#pragma once

#include "PropertyDescriptionNumber.h"

class PropertyDescriptionUnsignedInt : public PropertyDescriptionNumber<unsigned int>
{
public:
    using PropertyDescriptionNumber<unsigned int>::PropertyDescriptionNumber;

    void accept(PropertyDescriptionVisitor& visitor) override;
};
