/*
 * Connects a spin box to an unsigned property, raising a flag during setValue so that
 * updateProperty can skip changes made by the program.
 */
#include "GSpinBoxUInt.h"

#include <algorithm>
#include <climits>

GSpinBoxUInt::GSpinBoxUInt(QWidget* parent) : GSpinBox(parent)
{
    setRange(0, INT_MAX);
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxUInt::updateProperty);
}

void GSpinBoxUInt::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<uint>(object, propertyName, this, "setUnsignedValue(uint)", writeOnly);
}

// QSpinBox::setValue is not virtual, so a call through a base class pointer bypasses the flag and
// is written back.
void GSpinBoxUInt::setValue(int value)
{
    m_programmatic = true;
    GSpinBox::setValue(value);
    m_programmatic = false;
}

void GSpinBoxUInt::updateProperty(int value)
{
    if (!m_programmatic && boundObject())
        writeProperty(value);
}

void GSpinBoxUInt::setUnsignedValue(uint value)
{
    setValue(int(std::min<uint>(value, INT_MAX)));
}
