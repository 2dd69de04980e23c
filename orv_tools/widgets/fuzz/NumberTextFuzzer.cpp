// Typed text of the number fields: whatever the user types or pastes must be judged without
// a crash, and a text judged acceptable must stand for a value inside the range.
#include "GDoubleValidator.h"
#include "GIntValidator.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    int position = 0;

    const bool percent = mode & 1;
    GIntValidator intValidator(percent, mode & 2);
    const int minimum = (mode & 4) ? -1000 : 1;
    const int maximum = (mode & 8) ? 2147483647 : 4096;
    intValidator.setRange(minimum, maximum);
    QString intText = text;
    if (intValidator.validate(intText, position) == QValidator::Acceptable) {
        const int value = intValidator.valueFromText(intText);
        if (value < minimum || value > maximum)
            std::abort();
    }

    GDoubleValidator doubleValidator(percent);
    doubleValidator.setRange(-1.5, 1e6);
    if (doubleValidator.validate(text, position) == QValidator::Acceptable) {
        const double value = doubleValidator.valueFromText(text);
        if (!(value >= -1.5 && value <= 1e6))
            std::abort();
        if (text.contains(QLatin1Char(',')))
            std::abort();
    }
    return 0;
}
