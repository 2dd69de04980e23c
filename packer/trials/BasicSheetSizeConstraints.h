#pragma once

#include "ISheetSizeConstraints.h"

namespace Polyvane {

// Size multiple, power-of-two sides, fixed sides and square sheets, applied in that order.
class BasicSheetSizeConstraints : public ISheetSizeConstraints
{
public:
    BasicSheetSizeConstraints(bool forceSquared, bool powerOfTwo, QSize fixedSize, int sizeMultiple);

    QSize constrain(const QSize& wanted, const QSize& maxSize) const override;

private:
    bool m_forceSquared;
    bool m_powerOfTwo;
    QSize m_fixedSize;
    int m_sizeMultiple;
};

} // namespace Polyvane
