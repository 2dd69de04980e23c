#pragma once

#include "GSpinBox.h"

// A spin box for an unsigned property kept within 0..INT_MAX; larger values show INT_MAX.
// Only the user's changes are written: a value set by the program (the property's own
// echo included) never writes back, so a value out of range is not replaced in the model.
class GSpinBoxUInt : public GSpinBox
{
    Q_OBJECT
public:
    explicit GSpinBoxUInt(QWidget* parent);

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

public slots:
    void setValue(int value);

protected slots:
    void updateProperty(int value);
    void setUnsignedValue(uint value);

private:
    bool m_programmatic = false;
};
