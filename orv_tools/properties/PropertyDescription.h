#pragma once

#include "PropertyDescriptionVisitorAcceptor.h"

#include <QString>

// Describes one struct member: its key, label and tool tip; the kinds add default and range.
// Descriptions are process-wide objects that outlive the properties made from them.
class PropertyDescription : public PropertyDescriptionVisitorAcceptor
{
public:
    PropertyDescription(const QString& name, const QString& displayName, const QString& toolTip);
    PropertyDescription(const PropertyDescription&) = delete;
    PropertyDescription& operator=(const PropertyDescription&) = delete;
    virtual ~PropertyDescription();

    QString name() const { return m_name; }
    QString displayName() const { return m_displayName; }
    QString toolTip() const { return m_toolTip; }

private:
    QString m_name;
    QString m_displayName;
    QString m_toolTip;
};
