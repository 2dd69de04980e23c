/*
 * Declares a property that holds one GFileName, a default-constructed one unless a value is given.
 */
#pragma once

#include "PropertyT.h"
#include "GFileName.h"

// A file or folder path.
class PropertyFilename : public PropertyT<GFileName>
{
public:
    explicit PropertyFilename(GProject* project, const GFileName& value = GFileName());
    ~PropertyFilename() override;

    void accept(PropertyVisitor& visitor) override;
};
