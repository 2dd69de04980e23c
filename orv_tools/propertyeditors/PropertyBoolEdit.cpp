/*
 * Shows one or more bool properties in a check box and writes a click back to them. The show
 * methods only paint the state, and onClicked is the single way from the widget to the properties.
 */
#include "PropertyBoolEdit.h"

#include "PropertyDescriptionBool.h"

#include <QCheckBox>

PropertyBoolEdit::PropertyBoolEdit(QWidget* parent, const PropertyDescriptionBool* description, GProject* project)
    : PropertyEditT(description, project)
{
    m_checkBox = new QCheckBox(parent);
    m_checkBox->setSizePolicy(QSizePolicy::Fixed, m_checkBox->sizePolicy().verticalPolicy());
    m_checkBox->setObjectName(QStringLiteral("PropertyBoolEdit(%1)").arg(description->name()));
    // Qt emits clicked for user action but not for setChecked or setCheckState, so showing a value
    // does not write it back.
    connect(m_checkBox, &QCheckBox::clicked, this, &PropertyBoolEdit::onClicked);
    applyToolTip();
    m_checkBox->setChecked(false);
    m_checkBox->setEnabled(false);
}

PropertyBoolEdit::~PropertyBoolEdit()
{
    delete m_checkBox;
}

QWidget* PropertyBoolEdit::widget() const
{
    return m_checkBox;
}

void PropertyBoolEdit::showNoProperty()
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(false);
    m_checkBox->setEnabled(false);
}

void PropertyBoolEdit::showMultipleValues()
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setTristate(true);
    m_checkBox->setCheckState(Qt::PartiallyChecked);
    m_checkBox->setEnabled(true);
}

void PropertyBoolEdit::showValue()
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setCheckState(value() ? Qt::Checked : Qt::Unchecked);
    // Without this the box would keep its third state after differing values were shown, and
    // clicks could reach it.
    m_checkBox->setTristate(false);
    m_checkBox->setEnabled(true);
}

void PropertyBoolEdit::onClicked(bool checked)
{
    reportErrors([&] { setValue(checked); });
}
