/*
 * Translates between the box's text and an int. The text itself is the state: value() parses it on
 * each call, and m_emptyValue is what a blank field yields. Both setValue() and the base class's
 * change notification end in valueChanged.
 */
#include "GIntComboBox.h"

#include <QLineEdit>

GIntComboBox::GIntComboBox(QWidget* parent) : GComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setAllowEmpty(false, 0);
}

int GIntComboBox::value() const
{
    if (currentText().trimmed().isEmpty())
        return m_emptyValue;
    // A text that is not a decimal int, such as "12a", reads as 0.
    return currentText().toInt(nullptr, 10);
}

void GIntComboBox::setAllowEmpty(bool allow, int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
    // In a new box the empty field reads as 0, setValue(0) writes "0", and the last step clears it
    // again.
    setValue(value());
    if (value() == m_emptyValue)
        clearEditText();
}

void GIntComboBox::setValue(int value)
{
    const QString text = currentText();
    bool ok = false;
    const int shown = text.toInt(&ok, 10);
    const bool showsEmpty = text.isEmpty() && allowEmpty() && value == m_emptyValue;
    // A text that already reads as the value is left alone without a signal, so "007" stays for 7.
    if (showsEmpty || (!text.isEmpty() && ok && shown == value))
        return;
    setEditText(value == m_emptyValue && allowEmpty() ? QString() : QString::number(value));
    emit valueChanged(value);
}

GValidationStateList GIntComboBox::validate(const QString& text)
{
    GValidationStateList states = GComboBox::validate(text);
    // The int validators run only on a text that passed the base checks and parses as an int.
    if (!hasNoErrors(states) || text.trimmed().isEmpty())
        return states;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        states.append(errorList(tr("Value must be an integer number")));
    else
        states.append(runValidators(this, value));
    return states;
}

void GIntComboBox::notifyValueChanged()
{
    GComboBox::notifyValueChanged();
    const QString text = currentText();
    const int value = text.trimmed().isEmpty() && allowEmpty() ? m_emptyValue : text.toInt(nullptr, 10);
    emit valueChanged(value);
}
