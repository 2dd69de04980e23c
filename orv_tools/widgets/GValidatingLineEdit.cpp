/*
 * Keeps a validation icon in step with a line edit. Text changes and validChanged both end in
 * toggleIcon, which hands the current states to the icon and then renews the margin and position;
 * a resize renews only the last two.
 */
#include "GValidatingLineEdit.h"

#include "GGlobalIgnoreList.h"
#include "GPopupIcon.h"

GValidatingLineEdit::GValidatingLineEdit(QWidget* parent) : GBaseValidatingLineEdit(parent), m_popupIcon(new GPopupIcon(this))
{
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GValidatingLineEdit::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GValidatingLineEdit::reValidate);
    updateTextMargins();
    placeIcon();
    connect(this, qOverload<>(&GValidatingLineEdit::validChanged), this, &GValidatingLineEdit::toggleIcon);
}

void GValidatingLineEdit::toggleIcon()
{
    m_popupIcon->setValidationStates(validationStates());
    updateTextMargins();
    placeIcon();
}

void GValidatingLineEdit::slotChanged(const QString& t)
{
    // The base handles the new text first, so the icon is refreshed after it.
    GBaseValidatingLineEdit::slotChanged(t);
    toggleIcon();
}

void GValidatingLineEdit::resizeEvent(QResizeEvent* event)
{
    GBaseValidatingLineEdit::resizeEvent(event);
    updateTextMargins();
    placeIcon();
}

void GValidatingLineEdit::updateTextMargins()
{
    QMargins margins = textMargins();
    margins.setRight(showsValidationIcon() ? 30 : 0);
    setTextMargins(margins);
}

void GValidatingLineEdit::placeIcon()
{
    // Ten pixels from the right edge, centred vertically: a 16x16 icon in a 200x24 field lands at
    // (174, 4).
    m_popupIcon->setGeometry(width() - m_popupIcon->width() - 10, height() / 2 - m_popupIcon->height() / 2,
                             m_popupIcon->width(), m_popupIcon->height());
}
