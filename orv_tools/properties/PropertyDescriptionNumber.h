#pragma once

#include "PropertyDescriptionT.h"

#include <limits>

// A number description with the range and presentation the editors read.
template <typename T>
class PropertyDescriptionNumber : public PropertyDescriptionT<T>
{
public:
    PropertyDescriptionNumber(const QString& name, const QString& displayName, const QString& toolTip,
                              const T& defaultValue = T(), const T& minimum = std::numeric_limits<T>::lowest(),
                              const T& maximum = std::numeric_limits<T>::max())
        : PropertyDescriptionT<T>(name, displayName, toolTip, defaultValue), m_minimum(minimum), m_maximum(maximum)
    {
    }

    T minimum() const { return m_minimum; }
    T maximum() const { return m_maximum; }
    void setRange(const T& minimum, const T& maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    // Editors show the value as a percentage.
    bool percent() const { return m_percent; }
    // Decimals the editors show.
    int decimals() const { return m_decimals; }

private:
    T m_minimum;
    T m_maximum;
    bool m_percent = false;
    int m_decimals = 2;
};
