/*
 * Declares the undoable property for a quint64, which starts at zero unless given a value.
 */
#pragma once

#include "PropertyT.h"
#include <QtGlobal>

// An unsigned 64-bit number.
class PropertyUnsignedLongLong : public PropertyT<quint64>
{
public:
    explicit PropertyUnsignedLongLong(GProject* project, const quint64& value = quint64());
    ~PropertyUnsignedLongLong() override;

    void accept(PropertyVisitor& visitor) override;
};
