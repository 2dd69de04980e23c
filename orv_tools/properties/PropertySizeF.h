#pragma once

#include "PropertyT.h"
#include <QSizeF>

// A size; width and height compare by Qt's fuzzy rule.
class PropertySizeF : public PropertyT<QSizeF>
{
public:
    explicit PropertySizeF(GProject* project, const QSizeF& value = QSizeF());
    ~PropertySizeF() override;

    void accept(PropertyVisitor& visitor) override;
};
