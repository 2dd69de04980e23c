/*
 * Declares the undoable text property, which starts empty unless given a value.
 */
#pragma once

#include "PropertyT.h"
#include <QString>

// A text.
class PropertyString : public PropertyT<QString>
{
public:
    explicit PropertyString(GProject* project, const QString& value = QString());
    ~PropertyString() override;

    void accept(PropertyVisitor& visitor) override;
};
