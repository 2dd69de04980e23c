#pragma once

#include <QString>

// One choice of an enumeration: the text shown, the key stored in files, and a number that
// takes no part in equality.
class PropertyEnumElement
{
public:
    PropertyEnumElement() = default;
    PropertyEnumElement(const QString& displayName, const QString& name, int value = -1)
        : m_displayName(displayName), m_name(name), m_value(value)
    {
    }

    QString displayName() const { return m_displayName; }
    QString name() const { return m_name; }
    int value() const { return m_value; }

    friend bool operator==(const PropertyEnumElement& a, const PropertyEnumElement& b)
    {
        return a.m_displayName == b.m_displayName && a.m_name == b.m_name;
    }
    friend bool operator!=(const PropertyEnumElement& a, const PropertyEnumElement& b) { return !(a == b); }

private:
    QString m_displayName;
    QString m_name;
    int m_value = -1;
};
