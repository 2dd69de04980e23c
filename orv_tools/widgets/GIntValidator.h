#pragma once

#include <QRegularExpression>
#include <QValidator>

#include <optional>

// Whole numbers, optionally followed by a blank and "%" (percent mode), optionally rounded
// to the nearest power of two. A text that is a number but out of range, or too large to be
// an int, is Intermediate: it may still become valid and is never taken as a value.
class GIntValidator : public QValidator
{
public:
    GIntValidator(bool percent, bool powerOfTwo);

    // The minus sign is allowed only while the minimum is negative.
    void setRange(int minimum, int maximum);
    State validate(QString& text, int& position) const override;
    // The value an acceptable text stands for; 0 for a text that does not convert.
    int valueFromText(const QString& text) const;

    // 0 stays 0, values below 2 become 1, a tie goes up, and above 2^30 the answer is 2^30.
    static int nearestPowerOfTwo(int v);

private:
    void buildPatterns();
    // Empty when the text does not convert.
    std::optional<int> convert(const QString& text) const;

    int m_minimum = 0;
    int m_maximum = 1000;
    QRegularExpression m_intermediate;
    QRegularExpression m_acceptable;
    bool m_percent;
    bool m_powerOfTwo;
};
