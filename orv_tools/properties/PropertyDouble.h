#pragma once

#include "PropertyT.h"

// A floating-point number; NaN never equals anything, so setting NaN is always an edit.
class PropertyDouble : public PropertyT<double>
{
public:
    explicit PropertyDouble(GProject* project, const double& value = double());
    ~PropertyDouble() override;

    void accept(PropertyVisitor& visitor) override;
};
