/*
 * Declares a property that holds one GPolygonF, a default-constructed one unless given.
 */
#pragma once

#include "PropertyT.h"
#include "GPolygonF.h"

// An open polygon.
class PropertyPolygon : public PropertyT<GPolygonF>
{
public:
    explicit PropertyPolygon(GProject* project, const GPolygonF& value = GPolygonF());
    ~PropertyPolygon() override;

    void accept(PropertyVisitor& visitor) override;
};
