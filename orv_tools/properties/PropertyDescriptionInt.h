#pragma once

#include "PropertyDescriptionNumber.h"

// An int description; with power-of-two steps the editor offers minimum × 2^i up to maximum.
class PropertyDescriptionInt : public PropertyDescriptionNumber<int>
{
public:
    PropertyDescriptionInt(const QString& name, const QString& displayName, const QString& toolTip);
    PropertyDescriptionInt(const QString& name, const QString& displayName, const QString& toolTip, int minimum,
                           int maximum);

    void accept(PropertyDescriptionVisitor& visitor) override;

    void setPowerOfTwoSteps() { m_powerOfTwoSteps = true; }
    bool hasPowerOfTwoSteps() const { return m_powerOfTwoSteps; }

private:
    bool m_powerOfTwoSteps = false;
};
