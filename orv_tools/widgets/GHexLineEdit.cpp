/*
 * Checks text against the hexadecimal pattern and the length bounds, and passes valid values on in
 * normalized form. slotChanged() lets the base class do its part first, then writes value() to the
 * bound property and emits it. It shares m_updating with setValue(), which stays inactive during
 * that time.
 */
#include "GHexLineEdit.h"

#include <limits>

GHexLineEdit::GHexLineEdit(QWidget* parent) : GPluggableValidatingLineEdit(parent)
{
    setMinimumWidth(200);
    // QLineEdit would cut a text silently at 32767 characters, below the accepted maximum.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
}

void GHexLineEdit::setMinLength(int length)
{
    m_minLength = length;
}

// Hides QLineEdit::setMaxLength: a text that is too long is kept and reported by validate()
// instead of being cut off.
void GHexLineEdit::setMaxLength(int length)
{
    m_maxLength = length;
}

QString GHexLineEdit::value() const
{
    return text().trimmed().toLower();
}

void GHexLineEdit::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<QString>(object, propertyName, this, "setValue(QString)", writeOnly);
}

void GHexLineEdit::setValue(QString value)
{
    if (!m_updating)
        setText(value);
}

GValidationStateList GHexLineEdit::validate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    GValidationStateList states;
    // A wrong character does not end the checks: "xyz" with both bounds at 4 yields this error and
    // the length error.
    if (!m_hexPattern.match(text).hasMatch())
        states.append(GValidationState::error(tr("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.")));
    const int n = int(trimmed.length());
    if (m_minLength == m_maxLength && n != m_minLength) {
        states.append(GValidationState::error(tr("The value must consist of %1 hex characters (currently: %2)").arg(m_minLength).arg(n)));
        return states;
    }
    if (m_minLength != m_maxLength && n < m_minLength) {
        states.append(GValidationState::error(tr("Minimum length: %1 hex characters (currently: %2)").arg(m_minLength).arg(n)));
        return states;
    }
    if (n > m_maxLength) {
        states.append(GValidationState::error(tr("Maximum length: %1 hex characters (currently: %2").arg(m_maxLength).arg(n)));
        return states;
    }
    // The base class's checks run only once the length fits, and not at all for an empty field.
    states.append(GPluggableValidatingLineEdit::validate(text));
    return states;
}

void GHexLineEdit::slotChanged(const QString& t)
{
    // With "AB" typed, the property receives "ab" and its echo must not replace the typed text.
    // The flag also covers the signal, so a receiver that calls setValue() from there has no
    // effect.
    m_updating = true;
    GPluggableValidatingLineEdit::slotChanged(t);
    if (isValid()) {
        if (boundObject())
            writeProperty(QVariant(value()));
        emit stringValueChanged(value());
    }
    m_updating = false;
}
