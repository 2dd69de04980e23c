/*
 * Declares a property that holds a whole list as its one value, empty by default, and tells its
 * length.
 */
#pragma once

#include "PropertyT.h"
#include <QList>

// A list of whole numbers.
class PropertyIntList : public PropertyT<QList<int>>
{
public:
    explicit PropertyIntList(GProject* project, const QList<int>& value = QList<int>());
    ~PropertyIntList() override;

    void accept(PropertyVisitor& visitor) override;
    int count() const { return int(value().size()); }
};
