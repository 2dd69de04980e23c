/*
 * Stores key, label and tool tip, which have no setters and so keep their constructed values.
 */
#include "PropertyDescription.h"

PropertyDescription::PropertyDescription(const QString& name, const QString& displayName, const QString& toolTip)
    : m_name(name), m_displayName(displayName), m_toolTip(toolTip)
{
}

PropertyDescription::~PropertyDescription() = default;
