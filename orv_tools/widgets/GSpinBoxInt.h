#pragma once

#include "GSpinBox.h"

// A spin box over the whole int range that writes every new value to its property.
class GSpinBoxInt : public GSpinBox
{
    Q_OBJECT
public:
    explicit GSpinBoxInt(QWidget* parent);

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

protected slots:
    void updateProperty(int value);
};
