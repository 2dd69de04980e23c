/*
 * Opens the spin box to all int values and writes each value change, whether from the user or the
 * program, to the bound property.
 */
#include "GSpinBoxInt.h"

#include <climits>

GSpinBoxInt::GSpinBoxInt(QWidget* parent) : GSpinBox(parent)
{
    setRange(INT_MIN, INT_MAX);
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxInt::updateProperty);
}

void GSpinBoxInt::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<int>(object, propertyName, this, "setValue(int)", writeOnly);
}

void GSpinBoxInt::updateProperty(int value)
{
    if (boundObject())
        writeProperty(value);
}
