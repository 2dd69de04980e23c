/*
 * Keeps typed decimals lenient and stored ones strict: validate lets a text with too many decimals
 * stand as Intermediate, and fixup then shortens it. The size hints and setValueAndFit share
 * sizeFor, which measures a text in the box's own font.
 */
#include "GDoubleSpinBox.h"

#include <QLineEdit>
#include <QWheelEvent>

#include <cmath>

GDoubleSpinBox::GDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setDecimals(2);
    setRange(-99999999999999.0, 99999999999999.0);
    setSingleStep(0.1);
    setAlignment(Qt::AlignRight);
}

QValidator::State GDoubleSpinBox::validate(QString& text, int&) const
{
    const QRegularExpressionMatch match = m_pattern.match(text);
    if (!match.hasMatch())
        return QValidator::Invalid;
    // A lone "-" or "." has no digits yet, and "1.239" has one decimal too many, so both stay
    // editable. The range plays no part here.
    if ((match.captured(1).isEmpty() && match.captured(2).isEmpty()) || match.captured(2).length() > 2)
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void GDoubleSpinBox::fixup(QString& text) const
{
    const QRegularExpressionMatch match = m_pattern.match(text);
    // "1.239" becomes "1.24"; shorter texts stay as typed.
    if (match.hasMatch() && match.captured(2).length() > decimals())
        text = QString::number(text.toDouble(), 'f', decimals());
}

QSize GDoubleSpinBox::sizeFor(const QString& text) const
{
    ensurePolished();
    return QSize(fontMetrics().horizontalAdvance(text) + 35, QAbstractSpinBox::sizeHint().height() + 2);
}

QSize GDoubleSpinBox::sizeHint() const
{
    return sizeFor(QStringLiteral("-1000.00"));
}

QSize GDoubleSpinBox::minimumSizeHint() const
{
    return sizeFor(QStringLiteral("9.9"));
}

void GDoubleSpinBox::setValueAndFit(double x)
{
    if (x == value())
        return;
    setValue(x);
    setMinimumSize(sizeFor(lineEdit()->text()));
}

void GDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    // An ignored event goes on to the parent, so a surrounding scroll area can scroll.
    event->ignore();
}
