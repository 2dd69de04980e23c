/*
 * Connects a line edit to the bound string properties. Typing goes through onTextEdited to
 * setValue, and the show methods set the text, the placeholder and the enabled state together. No
 * signal blocker is needed, because textEdited is not sent for text set by code.
 */
#include "PropertyStringEdit.h"

#include "PropertyDescriptionString.h"
#include "WidgetHelpers.h"

#include <QLineEdit>

PropertyStringEdit::PropertyStringEdit(QWidget* parent, const PropertyDescriptionString* description,
                                       GProject* project)
    : PropertyEditT(description, project)
{
    m_lineEdit = new QLineEdit(parent);
    installShortcutOverrideEater(m_lineEdit);
    m_lineEdit->setObjectName(QStringLiteral("PropertyStringEdit(%1)").arg(description->name()));
    connect(m_lineEdit, &QLineEdit::textEdited, this, &PropertyStringEdit::onTextEdited);
    applyToolTip();
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(false);
}

PropertyStringEdit::~PropertyStringEdit()
{
    delete m_lineEdit;
}

QWidget* PropertyStringEdit::widget() const
{
    return m_lineEdit;
}

void PropertyStringEdit::showNoProperty()
{
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(false);
}

void PropertyStringEdit::showMultipleValues()
{
    m_lineEdit->clear();
    // The hint is a placeholder, not text, so typing starts from an empty field and the hint
    // cannot end up in a value.
    m_lineEdit->setPlaceholderText(m_multipleValuesText);
    m_lineEdit->setEnabled(true);
}

void PropertyStringEdit::showValue()
{
    const QString text = value();
    // Each keystroke is written and comes back as a refresh; setting the same text again would
    // move the cursor to the end while the user types in the middle.
    if (m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(true);
}

void PropertyStringEdit::onTextEdited(const QString& text)
{
    reportErrors([&] { setValue(text); });
}
