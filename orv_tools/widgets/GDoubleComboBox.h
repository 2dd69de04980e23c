#pragma once

#include "GComboBox.h"
#include "GPluggableValidator.h"
#include "GPropertyWidget.h"

// A combo box for a floating-point value in the C locale's format ("2,5" is no number).
// Items carry their numbers as user-role data; choosing one shows its number as the text.
class GDoubleComboBox : public GComboBox, public GPluggableValidator<double>, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GDoubleComboBox(QWidget* parent);

    // Enabling a bound box shows the property's current value.
    void setEnabled(bool enabled);
    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

    // Surrounding blanks allowed.
    static bool readNumber(const QString& text, double* value);

signals:
    void valueChanged(double value);

public slots:
    void setValue(double value);
    void indexChanged(int index) override;

protected:
    GValidationStateList validate(const QString& text) override;
    void notifyValueChanged() override;
};
