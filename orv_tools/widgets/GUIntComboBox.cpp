/*
 * Treats the text of an editable combo box as an unsigned number. The value is read from the text,
 * not from the selected item, so setValue first tries to select an item and then writes the text
 * itself if that was not enough.
 */
#include "GUIntComboBox.h"

GUIntComboBox::GUIntComboBox(QWidget* parent) : GComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

unsigned int GUIntComboBox::value() const
{
    if (currentText().trimmed().isEmpty() && allowEmpty())
        return m_emptyValue;
    // Text that does not parse reads as 0.
    return currentText().toUInt(nullptr, 10);
}

void GUIntComboBox::setAllowEmpty(bool allow, unsigned int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
}

bool GUIntComboBox::shows(unsigned int value) const
{
    const QString text = currentText();
    if (text.trimmed().isEmpty())
        return allowEmpty() && value == m_emptyValue;
    bool ok = false;
    // Without ok, "abc" would parse as 0 and pass for a shown 0.
    return text.toUInt(&ok, 10) == value && ok;
}

void GUIntComboBox::setValue(unsigned int value)
{
    if (shows(value))
        return;
    // With no matching item the index is -1, which clears the selection.
    const int index = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != currentIndex())
        setCurrentIndex(index);
    if (shows(value))
        return;
    setEditText(value == m_emptyValue && allowEmpty() ? QString() : QString::number(value));
    emit valueChanged(value);
}

GValidationStateList GUIntComboBox::validate(const QString& text)
{
    GValidationStateList states = GComboBox::validate(text);
    // Empty text that the base accepted skips the number check and the validators.
    if (!hasNoErrors(states) || text.trimmed().isEmpty())
        return states;
    bool ok = false;
    const unsigned int value = text.toUInt(&ok, 10);
    if (!ok)
        states.append(errorList(tr("Value must be a positive integer number")));
    else
        states.append(runValidators(this, value));
    return states;
}

void GUIntComboBox::notifyValueChanged()
{
    GComboBox::notifyValueChanged();
    emit valueChanged(value());
}
