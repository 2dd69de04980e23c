/*
 * Declares the undoable property for an unsigned int, zero unless given a value.
 */
#pragma once

#include "PropertyT.h"

// An unsigned 32-bit number.
class PropertyUnsignedInt : public PropertyT<unsigned int>
{
public:
    explicit PropertyUnsignedInt(GProject* project, unsigned int value = 0);
    ~PropertyUnsignedInt() override;

    void accept(PropertyVisitor& visitor) override;
};
