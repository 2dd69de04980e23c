#pragma once

#include "PropertyDescription.h"

#include <QHash>
#include <QList>

// A preset type: its name and the descriptions of its members, which it owns.
class PropertyDescriptionPreset : public PropertyDescription
{
public:
    PropertyDescriptionPreset(const QString& typeName, const QString& toolTip);
    ~PropertyDescriptionPreset() override;

    void accept(PropertyDescriptionVisitor& visitor) override;

    QString typeName() const { return m_typeName; }
    QList<PropertyDescription*> propertyDescriptions() const { return m_descriptions; }
    // Takes ownership on success only.
    void addPropertyDescription(PropertyDescription* description);
    PropertyDescription* propertyDescription(const QString& name) const;

private:
    QString m_typeName;
    QList<PropertyDescription*> m_descriptions;
    QHash<QString, PropertyDescription*> m_descriptionsByName;
};
