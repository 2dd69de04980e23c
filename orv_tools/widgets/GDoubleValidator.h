#pragma once

#include <QRegularExpression>
#include <QValidator>

// Decimal numbers in the C locale, optionally followed by a blank and "%". A typed "," is
// turned into "." in the text itself, so the field shows the point at once. The minus sign
// is always allowed; the range decides.
class GDoubleValidator : public QValidator
{
public:
    explicit GDoubleValidator(bool percent);

    void setPercent(bool percent);
    void setRange(double minimum, double maximum);
    State validate(QString& text, int& position) const override;
    // 0 for a text that does not convert.
    double valueFromText(const QString& text) const;

private:
    double m_minimum = 0.0;
    double m_maximum = 1000.0;
    QRegularExpression m_intermediate;
    QRegularExpression m_acceptable;
    QString m_decimalPoint;
    QString m_alternativeSeparator;
    bool m_percent = false;
};
