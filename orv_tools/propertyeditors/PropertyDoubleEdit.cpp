/*
 * Connects a number field to the bound double properties: showValue fills the field, and
 * onValueChanged writes its number back through reportErrors.
 */
#include "PropertyDoubleEdit.h"

#include "GDoubleEdit.h"
#include "PropertyDescriptionDouble.h"

#include <QLineEdit>

PropertyDoubleEdit::PropertyDoubleEdit(QWidget* parent, const PropertyDescriptionDouble* description,
                                       GProject* project)
    : PropertyEditT(description, project)
{
    m_numberEdit = new GDoubleEdit(parent, description->percent());
    connect(m_numberEdit, &GDoubleEdit::valueChanged, this, &PropertyDoubleEdit::onValueChanged);
    m_numberEdit->setSliderMapping(GSliderMapping<double>::linear(description->minimum(), description->maximum()));
    // The name goes to the inner line edit, so this relies on GDoubleEdit having a QLineEdit
    // child.
    m_numberEdit->findChild<QLineEdit*>()->setObjectName(
        QStringLiteral("PropertyDoubleEdit(%1)").arg(description->name()));
    applyToolTip();
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

PropertyDoubleEdit::~PropertyDoubleEdit()
{
    delete m_numberEdit;
}

QWidget* PropertyDoubleEdit::widget() const
{
    return m_numberEdit;
}

void PropertyDoubleEdit::showNoProperty()
{
    m_numberEdit->clear();
    m_numberEdit->setEnabled(false);
}

void PropertyDoubleEdit::showMultipleValues()
{
    m_numberEdit->clear();
    // The field is empty but stays usable, so that a number entered here can replace the differing
    // values.
    m_numberEdit->setEnabled(true);
}

void PropertyDoubleEdit::showValue()
{
    m_numberEdit->setValue(value());
    m_numberEdit->setEnabled(true);
}

void PropertyDoubleEdit::onValueChanged()
{
    // The slot takes no argument and reads the number from the field itself.
    reportErrors([&] { setValue(m_numberEdit->value()); });
}
