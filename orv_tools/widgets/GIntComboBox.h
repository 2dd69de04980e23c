#pragma once

#include "GComboBox.h"
#include "GPluggableValidator.h"

// An editable combo box for an int in decimal. With empty text allowed, the empty field
// stands for emptyValue. Typed texts never become items.
class GIntComboBox : public GComboBox, public GPluggableValidator<int>
{
    Q_OBJECT
public:
    explicit GIntComboBox(QWidget* parent);

    int value() const;
    // Ends with an empty field when the value is emptyValue, allowed or not: a new box
    // therefore asks for a value.
    void setAllowEmpty(bool allow, int emptyValue);

signals:
    void valueChanged(int value);

public slots:
    // A value not shown yet is announced twice: by the text change and directly.
    void setValue(int value);

protected:
    GValidationStateList validate(const QString& text) override;
    void notifyValueChanged() override;

private:
    int m_emptyValue = 0;
};
