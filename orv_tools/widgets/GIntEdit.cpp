/*
 * Holds the number in m_value and keeps the text and the slider in step with it. Slider moves,
 * typed text and keys arrive through the overridden methods, which update m_value and the display
 * and then emit valueChanged. setValue() and setSliderMapping() do the same silently. Once a
 * property is bound, valueChanged also writes it, and the echo ends in updateWidget(), which
 * ignores a value already held.
 */
#include "GIntEdit.h"

#include <QLineEdit>

#include <climits>

GIntEdit::GIntEdit(QWidget* parent, bool percent, bool powerOfTwo)
    : GNumberEdit(parent), m_validator(percent, powerOfTwo), m_suffix(percent ? QStringLiteral(" %") : QString())
{
    lineEdit()->setValidator(&m_validator);
}

GIntEdit::~GIntEdit()
{
    // The validator is a member and is destroyed before the base class part, so the line edit must
    // let go of it first.
    lineEdit()->setValidator(nullptr);
}

QString GIntEdit::textFor(int value) const
{
    return QString::number(value) + m_suffix;
}

void GIntEdit::setSliderMapping(const GSliderMapping<int>& mapping)
{
    m_mapping = mapping;
    m_validator.setRange(mapping.minimum(), mapping.maximum());
    // The value is clamped before it is shown, and the slider gets its new count before its
    // position, since the position refers to the new mapping.
    m_value = m_mapping.clamp(m_value);
    setSliderCount(m_mapping.count());
    showText(textFor(m_value));
    setSliderPosition(m_mapping.positionOf(m_value));
}

void GIntEdit::setValue(int value)
{
    m_value = m_mapping.clamp(value);
    if (lineEdit()->hasAcceptableInput() && m_validator.valueFromText(lineEdit()->text()) == m_value)
        return;
    showText(textFor(m_value));
    setSliderPosition(m_mapping.positionOf(m_value));
}

void GIntEdit::stepSlider(int steps)
{
    const int count = m_mapping.count();
    // With 1001 positions and 2 steps the slider moves 2 * (1001 / 100) = 20 positions. The inner
    // max keeps the upper bound at 0 for a count of 0, because std::clamp needs ordered bounds.
    const int position = std::clamp(m_mapping.positionOf(m_value) + steps * (count / 100), 0, std::max(count - 1, 0));
    setValue(m_mapping.valueAt(position));
}

void GIntEdit::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<int>(object, propertyName, this, "updateWidget(int)", writeOnly);
    // UniqueConnection keeps a second bindProperty() call from writing the property twice per
    // change.
    connect(this, &GIntEdit::valueChanged, this, &GIntEdit::updateProperty, Qt::UniqueConnection);
}

void GIntEdit::applySliderPosition(int position)
{
    m_value = m_mapping.valueAt(position);
    showText(textFor(m_value));
    emit valueChanged(m_value);
}

void GIntEdit::applyText()
{
    if (!lineEdit()->hasAcceptableInput())
        return;
    // The text is not rewritten here. In power-of-two mode a typed "100" gives 128 while the field
    // still reads 100; restoreText() is what puts the value there.
    m_value = m_validator.valueFromText(lineEdit()->text());
    setSliderPosition(m_mapping.positionOf(m_value));
    emit valueChanged(m_value);
}

void GIntEdit::restoreText()
{
    showText(textFor(m_value));
}

void GIntEdit::stepBy(int delta)
{
    // In 64 bits: a step beyond the int range must clamp, not wrap.
    const long long target = std::clamp<long long>(static_cast<long long>(m_value) + delta, INT_MIN, INT_MAX);
    setValue(int(target));
    emit valueChanged(m_value);
}

void GIntEdit::stepUp()
{
    stepBy(1);
}

void GIntEdit::stepDown()
{
    stepBy(-1);
}

void GIntEdit::pageUp()
{
    stepBy(10);
}

void GIntEdit::pageDown()
{
    stepBy(-10);
}

void GIntEdit::updateProperty(int value)
{
    writeProperty(QVariant(value));
}

void GIntEdit::updateWidget(int value)
{
    if (value != m_value)
        setValue(value);
}
