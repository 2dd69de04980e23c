#pragma once

#include "GPropertyWidget.h"

#include <QSlider>

// A slider bound to an unsigned property. Only the user's moves are written: the
// property's own echo never writes back a value the slider had to clamp. Never takes the
// wheel.
class GSliderUInt : public QSlider, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GSliderUInt(QWidget* parent);

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

protected slots:
    void updateProperty(int value);
    // The current value again emits nothing.
    void setUnsignedValue(uint value);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_programmatic = false;
};
