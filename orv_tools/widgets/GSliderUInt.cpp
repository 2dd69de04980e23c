/*
 * Ties a QSlider, whose values are int, to an unsigned property, with a flag that tells the user's
 * moves from values set through setUnsignedValue.
 */
#include "GSliderUInt.h"

#include <QWheelEvent>

#include <algorithm>
#include <climits>

GSliderUInt::GSliderUInt(QWidget* parent) : QSlider(parent)
{
    connect(this, SIGNAL(valueChanged(int)), this, SLOT(updateProperty(int)));
}

void GSliderUInt::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<uint>(object, propertyName, this, "setUnsignedValue(uint)", writeOnly);
}

void GSliderUInt::updateProperty(int value)
{
    if (!m_programmatic && boundObject())
        writeProperty(value);
}

void GSliderUInt::setUnsignedValue(uint value)
{
    // 3000000000 becomes 2147483647 here, where a plain cast would give a negative number.
    const int clamped = int(std::min<uint>(value, INT_MAX));
    if (clamped == this->value())
        return;
    m_programmatic = true;
    setValue(clamped);
    m_programmatic = false;
}

void GSliderUInt::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event travels on to the parent widget.
    event->ignore();
}
