#pragma once

#include "GComboBox.h"
#include "GPluggableValidator.h"

// An editable combo box for an unsigned value in decimal ("-3" is refused). With empty
// text allowed, the empty field stands for emptyValue. Typed texts never become items.
class GUIntComboBox : public GComboBox, public GPluggableValidator<unsigned int>
{
    Q_OBJECT
public:
    explicit GUIntComboBox(QWidget* parent);

    unsigned int value() const;
    void setAllowEmpty(bool allow, unsigned int emptyValue);

signals:
    void valueChanged(unsigned int value);

public slots:
    // Selects the item with the value and makes the field show it, whatever it showed before.
    void setValue(unsigned int value);

protected:
    GValidationStateList validate(const QString& text) override;
    void notifyValueChanged() override;

private:
    bool shows(unsigned int value) const;

    unsigned int m_emptyValue = 0;
};
