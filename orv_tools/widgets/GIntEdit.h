#pragma once

#include "GIntValidator.h"
#include "GNumberEdit.h"
#include "GSliderMapping.h"

// A number edit for int values; in percent mode the text carries " %". Emits valueChanged
// after every user change (slider, text, keys), also when the value stayed the same; the
// program's own setValue and setSliderMapping emit nothing.
class GIntEdit : public GNumberEdit
{
    Q_OBJECT
public:
    GIntEdit(QWidget* parent, bool percent, bool powerOfTwo);
    ~GIntEdit() override;

    // Also limits the validator to the mapping's range and clamps the value into it.
    void setSliderMapping(const GSliderMapping<int>& mapping);
    // Clamped. A text that already reads as the value is left as typed ("050" stays).
    void setValue(int value);
    int value() const { return m_value; }
    // Moves by steps hundredths of the slider travel; no signal.
    void stepSlider(int steps);

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

signals:
    void valueChanged(int val);

protected:
    void applySliderPosition(int position) override;
    void applyText() override;
    void restoreText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private slots:
    void updateProperty(int value);
    void updateWidget(int value);

private:
    QString textFor(int value) const;
    void stepBy(int delta);

    GIntValidator m_validator;
    GSliderMapping<int> m_mapping;
    QString m_suffix;
    int m_value = 0;
};
