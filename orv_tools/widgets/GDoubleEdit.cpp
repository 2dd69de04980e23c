/*
 * Keeps a number in m_value and derives the text and the slider position from it. Input from the
 * slider or the text updates m_value and the other display, then emits valueChanged. setValue and
 * setSliderMapping emit nothing, so the step functions send the signal themselves.
 */
#include "GDoubleEdit.h"

#include <QLineEdit>

GDoubleEdit::GDoubleEdit(QWidget* parent, bool percent) : GNumberEdit(parent), m_validator(percent)
{
    lineEdit()->setValidator(&m_validator);
    setPercent(percent);
}

GDoubleEdit::~GDoubleEdit()
{
    // The validator is a member and is destroyed before the base class part, so the line edit must
    // let go of it first.
    lineEdit()->setValidator(nullptr);
}

QString GDoubleEdit::textFor(double value, const QString& suffix)
{
    // One decimal below 100, none from there on, and a closing ".0" is dropped: 12.34 gives
    // "12.3", 5 gives "5", 150.6 gives "151".
    QString text = QString::number(value, 'f', value < 100 ? 1 : 0);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text + suffix;
}

void GDoubleEdit::setPercent(bool percent)
{
    m_validator.setPercent(percent);
    m_suffix = percent ? QStringLiteral(" %") : QString();
}

void GDoubleEdit::setSliderMapping(const GSliderMapping<double>& mapping)
{
    // A mapping must have one value per slider position; one of another size is ignored and the
    // old mapping stays.
    if (mapping.count() != GSliderMapping<double>::positions)
        return;
    m_mapping = mapping;
    m_validator.setRange(mapping.minimum(), mapping.maximum());
    // The old value may lie outside the new range. It is pulled in without a signal.
    m_value = m_mapping.clamp(m_value);
    showText(textFor(m_value, m_suffix));
    setSliderPosition(m_mapping.positionOf(m_value));
}

void GDoubleEdit::setValue(double value)
{
    m_value = m_mapping.clamp(value);
    // A text that already reads as this value is left as typed, so it is not reformatted under the
    // user's cursor.
    if (lineEdit()->hasAcceptableInput() && m_validator.valueFromText(lineEdit()->text()) == m_value)
        return;
    showText(textFor(m_value, m_suffix));
    setSliderPosition(m_mapping.positionOf(m_value));
}

void GDoubleEdit::bindProperty(QObject*, const char*, bool) {}

void GDoubleEdit::applySliderPosition(int position)
{
    m_value = m_mapping.valueAt(position);
    showText(textFor(m_value, m_suffix));
    emit valueChanged(m_value);
}

void GDoubleEdit::applyText()
{
    // Unfinished or invalid text leaves the last good value in m_value, which restoreText can show
    // again.
    if (!lineEdit()->hasAcceptableInput())
        return;
    m_value = m_validator.valueFromText(lineEdit()->text());
    setSliderPosition(m_mapping.positionOf(m_value));
    emit valueChanged(m_value);
}

void GDoubleEdit::restoreText()
{
    showText(textFor(m_value, m_suffix));
}

void GDoubleEdit::stepBy(double delta)
{
    // Steps start from m_value, not from the rounded text, and setValue clamps the result: with a
    // maximum of 100, a page up from 95 gives 100. The signal follows even when the limit left the
    // value unchanged.
    setValue(m_value + delta);
    emit valueChanged(m_value);
}

void GDoubleEdit::stepUp()
{
    stepBy(1);
}

void GDoubleEdit::stepDown()
{
    stepBy(-1);
}

void GDoubleEdit::pageUp()
{
    stepBy(10);
}

void GDoubleEdit::pageDown()
{
    stepBy(-10);
}
