/*
 * Copies the entries of an enumeration into one ordered list, from pairs or from a property
 * description, and answers key and text queries by walking it.
 */
#include "EnumSource.h"

#include "PropertyDescriptionEnum.h"

EnumSource::EnumSource(const QList<QPair<QString, QString>>& keysAndTexts) : m_entries(keysAndTexts) {}

EnumSource::EnumSource(const PropertyDescriptionEnum& description)
{
    for (const PropertyEnumElement& element : description.elements())
        m_entries.append({element.name(), element.displayName()});
}

QList<QString> EnumSource::keys() const
{
    QList<QString> keys;
    for (const auto& entry : m_entries)
        keys.append(entry.first);
    return keys;
}

QString EnumSource::displayText(const QString& key) const
{
    // If a key occurs twice, the first entry wins.
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return QString();
}
