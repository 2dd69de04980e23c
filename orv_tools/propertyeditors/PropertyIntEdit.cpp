/*
 * Connects a number field with a slider to the bound integer properties. The change signal makes
 * onValueChanged read the number back from the field, and setValue writes it to the properties
 * that differ. The show methods fill the field with the common number or empty it.
 */
#include "PropertyIntEdit.h"

#include "GIntEdit.h"
#include "NumberEditMapping.h"
#include "PropertyDescriptionInt.h"

#include <QLineEdit>

PropertyIntEdit::PropertyIntEdit(QWidget* parent, const PropertyDescriptionInt* description, GProject* project)
    : PropertyEditT(description, project)
{
    m_numberEdit = new GIntEdit(parent, description->percent(), description->hasPowerOfTwoSteps());
    connect(m_numberEdit, &GIntEdit::valueChanged, this, &PropertyIntEdit::onValueChanged);
    m_numberEdit->setSliderMapping(intEditMapping(description->minimum(), description->maximum(),
                                                  description->percent(), description->hasPowerOfTwoSteps()));
    // The name goes to the inner line edit, so a search by object name finds the text input, not
    // the surrounding widget.
    m_numberEdit->findChild<QLineEdit*>()->setObjectName(
        QStringLiteral("PropertyIntEdit(%1)").arg(description->name()));
    applyToolTip();
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

PropertyIntEdit::~PropertyIntEdit()
{
    delete m_numberEdit;
}

QWidget* PropertyIntEdit::widget() const
{
    return m_numberEdit;
}

void PropertyIntEdit::showNoProperty()
{
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

void PropertyIntEdit::showMultipleValues()
{
    // No single number fits differing values, but the field stays enabled so that one can be
    // entered for all.
    m_numberEdit->clear();
    m_numberEdit->setEnabled(true);
}

void PropertyIntEdit::showValue()
{
    m_numberEdit->setValue(value());
    m_numberEdit->setEnabled(true);
}

void PropertyIntEdit::onValueChanged()
{
    reportErrors([&] { setValue(m_numberEdit->value()); });
}
