/*
 * Adds visitor dispatch to PropertyT<GCircle>; without a given value it starts as the unit circle.
 */
#pragma once

#include "PropertyT.h"
#include "GCircle.h"

// A circle.
class PropertyCircle : public PropertyT<GCircle>
{
public:
    explicit PropertyCircle(GProject* project, const GCircle& value = GCircle());
    ~PropertyCircle() override;

    void accept(PropertyVisitor& visitor) override;
};
