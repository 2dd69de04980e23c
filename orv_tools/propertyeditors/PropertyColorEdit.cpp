/*
 * Shows the colour of the bound properties on a button and edits it through a dialog that writes
 * while the user is still choosing. Opening the dialog remembers the colour of each property,
 * every change goes to all of them, and rejecting the dialog writes the remembered colours back.
 */
#include "PropertyColorEdit.h"

#include "PropertyDescriptionColor.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>

PropertyColorEdit::PropertyColorEdit(QWidget* parent, const PropertyDescriptionColor* description, GProject* project)
    : PropertyEditT(description, project)
{
    m_button = new QPushButton(parent);
    m_colorDialog = new QColorDialog(parent);
    connect(m_button, &QPushButton::clicked, this, &PropertyColorEdit::openColorDialog);
    m_colorDialog->setWindowTitle(description->displayName());
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, &PropertyColorEdit::onCurrentColorChanged);
    applyToolTip();
    m_button->setText(QString());
    m_button->setEnabled(false);
    applyColorStyle(QGuiApplication::palette().color(QPalette::Button));
}

PropertyColorEdit::~PropertyColorEdit()
{
    // Both widgets were created with the parent as owner. If it has deleted them already, the
    // QPointers are null and the deletes do nothing.
    delete m_colorDialog;
    delete m_button;
}

QWidget* PropertyColorEdit::widget() const
{
    return m_button;
}

void PropertyColorEdit::showNoProperty()
{
    m_button->setText(QString());
    m_button->setEnabled(false);
    applyColorStyle(QGuiApplication::palette().color(QPalette::Button));
}

void PropertyColorEdit::showMultipleValues()
{
    m_button->setText(m_multipleValuesText);
    m_button->setEnabled(true);
    applyColorStyle(QGuiApplication::palette().color(QPalette::Button));
}

void PropertyColorEdit::showValue()
{
    const QColor color = value();
    m_button->setText(color.name());
    m_button->setEnabled(true);
    applyColorStyle(color);
}

void PropertyColorEdit::applyColorStyle(const QColor& color)
{
    // The weights follow the eye's sensitivity, with green counting most: pure green gives 0.7152
    // and black text, pure red 0.2126 and white text.
    const float luminance = float(0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF());
    const QString text = luminance > 0.5f ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
    m_button->setStyleSheet(QStringLiteral("border: 1px solid black;padding: 1px; margin-top:2px; "
                                           "margin-bottom: 3px;border-radius: 6px;color: %1; background-color: %2")
                                .arg(text, color.name()));
}

void PropertyColorEdit::openColorDialog()
{
    if (m_properties.isEmpty() || !m_colorDialog)
        return;
    // One entry per property in list order, since the live writes make all colours equal and the
    // differences could not be recovered later.
    QList<QColor> starting;
    for (int i = 0; i < m_properties.size(); ++i)
        starting.append(typed(i)->value());
    {
        // Opening the dialog on the first colour is no choice of the user's.
        const QSignalBlocker blocker(m_colorDialog);
        m_colorDialog->setCurrentColor(starting.first());
    }
    const QList<Property*> bound = m_properties;
    // The editor may be deleted while the dialog runs (its form goes): the dialog then goes too.
    const QPointer<QColorDialog> dialog = m_colorDialog;
    // exec() runs its own event loop, so bindings can change and this editor can be destroyed
    // before it returns. The local pointer is therefore tested first, before any member is
    // touched.
    const int result = dialog->exec();
    if (!dialog || result == QDialog::Accepted)
        return;
    // The binding may have changed while the dialog ran: restore only what it still holds.
    if (m_properties == bound)
        reportErrors([&] { setValues(starting); });
}

void PropertyColorEdit::onCurrentColorChanged(const QColor& color)
{
    reportErrors([&] { setValue(color); });
}
