/*
 * Adds an error display and stricter typing to QSpinBox. setError records whether the list holds
 * errors, colours the text, passes the list to the icon and makes room for it; resizeEvent then
 * keeps icon and margin in step with the field.
 */
#include "GSpinBox.h"

#include "GPopupIcon.h"

#include <QLineEdit>
#include <QWheelEvent>

GSpinBox::GSpinBox(QWidget* parent) : QSpinBox(parent), m_popupIcon(new GPopupIcon(this))
{
    m_popupIcon->resize(16, 16);
    updateTextMargins();
}

void GSpinBox::setError(const GValidationStateList& list)
{
    m_valid = hasNoErrors(list);
    if (lineEdit())
        setStyleSheet(m_valid ? QString() : QStringLiteral("color:red"));
    m_popupIcon->setValidationStates(list);
    updateTextMargins();
}

QSize GSpinBox::sizeHint() const
{
    return QSpinBox::sizeHint() + QSize(0, 2);
}

QValidator::State GSpinBox::validate(QString& text, int& position) const
{
    // Invalid, unlike Intermediate, keeps the typed character out of the field altogether.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QSpinBox::validate(text, position);
}

void GSpinBox::resizeEvent(QResizeEvent* event)
{
    QSpinBox::resizeEvent(event);
    placeIcon();
    updateTextMargins();
}

void GSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GSpinBox::placeIcon()
{
    if (QLineEdit* edit = lineEdit()) {
        // The icon is a child of the spin box, so the edit's corner is mapped into spin box
        // coordinates.
        const QPoint p = edit->mapTo(this, QPoint(0, 0));
        m_popupIcon->setGeometry(p.x() + edit->width() - 20, p.y() - 1, 16, 16);
    } else {
        m_popupIcon->setGeometry(rect().left() + width() - 40, rect().top() + 6, 16, 16);
    }
}

void GSpinBox::updateTextMargins()
{
    if (!lineEdit())
        return;
    QMargins margins = lineEdit()->textMargins();
    // The icon starts 20 pixels before the edit's right end, so 24 keeps the text clear of it.
    margins.setRight(m_valid ? 0 : 24);
    lineEdit()->setTextMargins(margins);
}
