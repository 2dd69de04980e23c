#pragma once

#include <QSize>

namespace Polyvane {

// Turns the size that placed sprites need into the sheet size the output rules allow.
class ISheetSizeConstraints
{
public:
    virtual ~ISheetSizeConstraints() = default;
    // The smallest allowed sheet for wanted; throws Error when the rules contradict each
    // other or the result exceeds maxSize. Called from many trial threads at once.
    virtual QSize constrain(const QSize& wanted, const QSize& maxSize) const = 0;
};

} // namespace Polyvane
