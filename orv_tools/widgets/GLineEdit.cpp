/*
 * Passes valid text to the bound property and then to stringValueChanged. updateText() and
 * revalidate() both end in slotChanged(), and m_writing keeps the property's echo from entering it
 * again.
 */
#include "GLineEdit.h"

#include <QFontMetrics>

GLineEdit::GLineEdit(QWidget* parent) : GPluggableValidatingLineEdit(parent)
{
    setMaximumWidth(160000);
}

void GLineEdit::bindProperty(QObject* object, const char* propertyName, bool noFollow)
{
    bindToSlot<QString>(object, propertyName, this, "updateText(QString)", noFollow);
}

void GLineEdit::fitWidthToTexts(const QString& minText, const QString& maxText)
{
    const QFontMetrics metrics(font());
    // QLineEdit cuts a text already present if it exceeds the new maximum length.
    setMaxLength(int(maxText.length()));
    setMinimumWidth(metrics.horizontalAdvance(minText) + 6);
    setMaximumWidth(metrics.horizontalAdvance(maxText) + 6);
}

void GLineEdit::fitWidthToLength(int n)
{
    const QFontMetrics metrics(font());
    setMaxLength(n);
    setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("MM")) + 6);
    setMaximumWidth(metrics.horizontalAdvance(QString(n, QLatin1Char('M'))) + 6);
}

void GLineEdit::revalidate()
{
    // Besides being judged again, a valid text is written to the property and announced again.
    slotChanged(text());
}

void GLineEdit::updateText(QString newText)
{
    if (m_writing)
        return;
    if (text() != newText)
        setText(newText);
    // Called even when the text did not change, so an equal value is still validated and
    // announced.
    slotChanged(text());
}

void GLineEdit::slotChanged(const QString& t)
{
    GPluggableValidatingLineEdit::slotChanged(t);
    if (!isValid())
        return;
    if (boundObject() && !propertyName().isEmpty()) {
        m_writing = true;
        writeProperty(QVariant(t));
        // Reset before the signal, so a receiver that calls updateText() is not ignored.
        m_writing = false;
    }
    emit stringValueChanged(text());
}
