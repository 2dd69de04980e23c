/*
 * Judges a text in two stages: a pattern checks its shape, then the converted number is checked
 * against the range. validate() and valueFromText() share convert(), so a text is judged by the
 * same number it later yields. The patterns depend on the range's sign and must be rebuilt
 * whenever it changes.
 */
#include "GIntValidator.h"

GIntValidator::GIntValidator(bool percent, bool powerOfTwo) : m_percent(percent), m_powerOfTwo(powerOfTwo)
{
    buildPatterns();
}

void GIntValidator::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    buildPatterns();
}

void GIntValidator::buildPatterns()
{
    const QString sign = m_minimum < 0 ? QStringLiteral("-?") : QString();
    const QString suffix = m_percent ? QStringLiteral(" ?%?") : QString();
    // Differs from the acceptable pattern only in allowing no digits, so an empty text, a lone "-"
    // or a lone "%" counts as unfinished where sign or suffix is allowed.
    m_intermediate.setPattern(QStringLiteral("^%1[0-9]*%2$").arg(sign, suffix));
    m_acceptable.setPattern(QStringLiteral("^%1[0-9]+%2$").arg(sign, suffix));
}

QValidator::State GIntValidator::validate(QString& text, int&) const
{
    if (m_acceptable.match(text).hasMatch()) {
        const std::optional<int> value = convert(text);
        // In power-of-two mode the rounded number is compared: with a maximum of 1000, "900"
        // becomes 1024 and stays Intermediate.
        return value && *value >= m_minimum && *value <= m_maximum ? Acceptable : Intermediate;
    }
    return m_intermediate.match(text).hasMatch() ? Intermediate : Invalid;
}

std::optional<int> GIntValidator::convert(const QString& text) const
{
    bool ok = false;
    if (m_percent) {
        // Percent mode returns before any rounding, so the power-of-two setting has no effect
        // there.
        const int value = QString(text).remove(QLatin1Char('%')).trimmed().toInt(&ok, 10);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return m_powerOfTwo ? nearestPowerOfTwo(value) : value;
}

int GIntValidator::valueFromText(const QString& text) const
{
    return convert(text).value_or(0);
}

int GIntValidator::nearestPowerOfTwo(int v)
{
    if (v <= 0)
        return v == 0 ? 0 : 1;
    if (v >= (1 << 30))
        return 1 << 30;
    // Values from 2^30 up are already handled, so lower * 2 cannot overflow.
    int lower = 1;
    while (lower * 2 <= v)
        lower *= 2;
    const int upper = lower == v ? v : lower * 2;
    // For 5 the distances to 4 and 8 are 1 and 3, giving 4; for 6 both are 2, and the strict
    // comparison picks 8.
    return v - lower < upper - v ? lower : upper;
}
