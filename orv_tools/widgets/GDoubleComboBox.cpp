/*
 * Treats the edit text as the value: choosing an item writes its number into the text, and the
 * base class then validates the text and calls notifyValueChanged. That function parses the text,
 * writes the property and emits the number. A value that comes back through setValue is first
 * compared with the text, which ends the loop.
 */
#include "GDoubleComboBox.h"

#include <QLocale>

#include <cmath>

GDoubleComboBox::GDoubleComboBox(QWidget* parent) : GComboBox(parent) {}

bool GDoubleComboBox::readNumber(const QString& text, double* value)
{
    QLocale c = QLocale::c();
    // Without this option a comma could pass as a group separator and "1,000" would be read as
    // 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *value = c.toDouble(text.trimmed(), &ok);
    return ok;
}

void GDoubleComboBox::setEnabled(bool enabled)
{
    GComboBox::setEnabled(enabled);
    // A disabled box does not write its property, so the two may differ by now; the property wins.
    if (enabled && boundObject())
        setValue(boundObject()->property(propertyName().constData()).toDouble());
}

void GDoubleComboBox::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<double>(object, propertyName, this, "setValue(double)", writeOnly);
}

void GDoubleComboBox::setValue(double value)
{
    double shown = 0;
    if (!readNumber(currentText(), &shown))
        shown = 0;
    if (!std::isnan(value) && shown == value)
        return;
    const int index = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        if (index != currentIndex())
            setCurrentIndex(index);
        return;
    }
    // Comes before the text is set, because changing the index replaces the edit text with that of
    // the new item, here none.
    setCurrentIndex(-1);
    setEditText(QString::number(value, 'g', 6));
}

void GDoubleComboBox::indexChanged(int index)
{
    const QVariant data = itemData(index, Qt::UserRole);
    // The base version is not called: the changed text leads to textEdited, which ends the multi
    // state, validates and notifies. An index of -1 or an item without a number leaves the text
    // alone.
    if (data.isValid())
        setEditText(QString::number(data.toDouble(), 'g', 6));
}

GValidationStateList GDoubleComboBox::validate(const QString& text)
{
    GValidationStateList states = GComboBox::validate(text);
    // Empty text that the base class accepted is no number, but no error either, so the checks
    // below are skipped.
    if (!hasNoErrors(states) || text.trimmed().isEmpty())
        return states;
    double value = 0;
    if (!readNumber(text, &value))
        states.append(errorList(tr("Value must be an floating point number")));
    else
        states.append(runValidators(this, value));
    return states;
}

void GDoubleComboBox::notifyValueChanged()
{
    GComboBox::notifyValueChanged();
    double value = 0;
    // Accepted empty text ends here: the signal without a value has gone out, but nothing is
    // written.
    if (!readNumber(currentText(), &value))
        return;
    if (boundObject() && isEnabled())
        writeProperty(value);
    emit valueChanged(value);
}
