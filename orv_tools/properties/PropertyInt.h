/*
 * Declares a property that holds one int, zero unless a value is given.
 */
#pragma once

#include "PropertyT.h"

// A whole number.
class PropertyInt : public PropertyT<int>
{
public:
    explicit PropertyInt(GProject* project, const int& value = int());
    ~PropertyInt() override;

    void accept(PropertyVisitor& visitor) override;
};
