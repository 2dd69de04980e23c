#pragma once

#include <QList>
#include <QPair>
#include <QString>

class PropertyDescriptionEnum;

// The choices of an enumeration as an enum combo box lists them: keys in order, each with
// its display text.
class EnumSource
{
public:
    EnumSource() = default;
    explicit EnumSource(const QList<QPair<QString, QString>>& keysAndTexts);
    explicit EnumSource(const PropertyDescriptionEnum& description);

    QList<QString> keys() const;
    // Empty for an unknown key.
    QString displayText(const QString& key) const;

private:
    QList<QPair<QString, QString>> m_entries;
};
