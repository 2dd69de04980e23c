/*
 * Edits an unsigned value through an int number field. Bounds and displayed values are capped at
 * the largest int on the way in, and entered numbers are converted back to unsigned on the way
 * out. The field is enabled only while there is a property to edit.
 */
#include "PropertyUnsignedIntEdit.h"

#include "GIntEdit.h"
#include "NumberEditMapping.h"
#include "PropertyDescriptionUnsignedInt.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace {

// The edit holds ints: larger bounds are lowered to the largest int.
std::int64_t intBound(unsigned int bound)
{
    // Compares in 64 bits, where both types fit: 4294967295 becomes 2147483647 instead of wrapping
    // to -1.
    return std::min<std::int64_t>(bound, INT_MAX);
}

} // namespace

PropertyUnsignedIntEdit::PropertyUnsignedIntEdit(QWidget* parent, const PropertyDescriptionUnsignedInt* description,
                                                 GProject* project)
    : PropertyEditT(description, project)
{
    m_numberEdit = new GIntEdit(parent, false, false);
    connect(m_numberEdit, &GIntEdit::valueChanged, this, &PropertyUnsignedIntEdit::onValueChanged);
    m_numberEdit->setSliderMapping(intEditMapping(intBound(description->minimum()), intBound(description->maximum()),
                                                  description->percent(), false));
    m_numberEdit->findChild<QLineEdit*>()->setObjectName(
        QStringLiteral("PropertyUnsignedIntEdit(%1)").arg(description->name()));
    applyToolTip();
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

PropertyUnsignedIntEdit::~PropertyUnsignedIntEdit()
{
    // Null if the parent has already deleted the field; the delete then does nothing.
    delete m_numberEdit;
}

QWidget* PropertyUnsignedIntEdit::widget() const
{
    return m_numberEdit;
}

void PropertyUnsignedIntEdit::showNoProperty()
{
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

void PropertyUnsignedIntEdit::showMultipleValues()
{
    m_numberEdit->clear();
    // Blank as with no property, but still open for input.
    m_numberEdit->setEnabled(true);
}

void PropertyUnsignedIntEdit::showValue()
{
    m_numberEdit->setValue(int(intBound(value())));
    m_numberEdit->setEnabled(true);
}

void PropertyUnsignedIntEdit::onValueChanged(int value)
{
    // The mapping starts at the unsigned minimum, so the edit never emits a negative value.
    reportErrors([&] { setValue(unsigned(std::max(value, 0))); });
}
