/*
 * Checks a text against two patterns built by setPercent: a complete number is then tested against
 * the range, an unfinished one stays Intermediate. Both use the decimal point set in the
 * constructor, which therefore has to be known before setPercent runs.
 */
#include "GDoubleValidator.h"

#include <QLocale>

GDoubleValidator::GDoubleValidator(bool percent)
    : m_decimalPoint(QLocale::c().decimalPoint())
    , m_alternativeSeparator(m_decimalPoint == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral("."))
{
    setPercent(percent);
}

void GDoubleValidator::setPercent(bool percent)
{
    m_percent = percent;
    const QString suffix = percent ? QStringLiteral(" ?%?") : QString();
    const QString point = QRegularExpression::escape(m_decimalPoint);
    m_intermediate.setPattern(QStringLiteral("^-?[0-9]*([%1][0-9]*)?%2$").arg(point, suffix));
    m_acceptable.setPattern(QStringLiteral("^-?[0-9]+([%1][0-9]+)?%2$").arg(point, suffix));
}

void GDoubleValidator::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

QValidator::State GDoubleValidator::validate(QString& text, int&) const
{
    text.replace(m_alternativeSeparator, m_decimalPoint);
    if (m_acceptable.match(text).hasMatch()) {
        const double value = valueFromText(text);
        // Out of range is Intermediate, not Invalid, so typing can continue: with the default
        // range "1500" can still be edited to "150".
        return value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
    }
    return m_intermediate.match(text).hasMatch() ? Intermediate : Invalid;
}

double GDoubleValidator::valueFromText(const QString& text) const
{
    // "12 %" is cut to "12" before conversion.
    const QString number = m_percent ? QString(text).remove(QLatin1Char('%')).trimmed() : text;
    return QLocale::c().toDouble(number);
}
