/*
 * Declares the undoable property for a list of strings.
 */
#pragma once

#include "PropertyT.h"
#include <QStringList>

// A list of texts.
class PropertyStringList : public PropertyT<QStringList>
{
public:
    explicit PropertyStringList(GProject* project, const QStringList& value = QStringList());
    ~PropertyStringList() override;

    void accept(PropertyVisitor& visitor) override;
    // value() returns a copy, kept cheap by Qt's implicit sharing.
    int count() const { return int(value().size()); }
};
