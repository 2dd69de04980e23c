#pragma once

#include "GDoubleValidator.h"
#include "GNumberEdit.h"
#include "GSliderMapping.h"

// A number edit for double values: one decimal below 100, none from 100 up, a trailing ".0"
// dropped. Binding a property does nothing: no caller binds one.
class GDoubleEdit : public GNumberEdit
{
    Q_OBJECT
public:
    GDoubleEdit(QWidget* parent, bool percent);
    ~GDoubleEdit() override;

    void setPercent(bool percent);
    // Only mappings of exactly the slider's 10000 positions are taken.
    void setSliderMapping(const GSliderMapping<double>& mapping);
    void setValue(double value);
    double value() const { return m_value; }

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

    static QString textFor(double value, const QString& suffix);

signals:
    void valueChanged(double val);

protected:
    void applySliderPosition(int position) override;
    void applyText() override;
    void restoreText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    void stepBy(double delta);

    GDoubleValidator m_validator;
    GSliderMapping<double> m_mapping;
    QString m_suffix;
    double m_value = 0.0;
};
