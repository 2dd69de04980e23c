/*
 * Adds visitor dispatch to PropertyT<bool>; without a given value the flag starts as false.
 */
#pragma once

#include "PropertyT.h"

// A flag.
class PropertyBool : public PropertyT<bool>
{
public:
    explicit PropertyBool(GProject* project, const bool& value = bool());
    ~PropertyBool() override;

    void accept(PropertyVisitor& visitor) override;
};
