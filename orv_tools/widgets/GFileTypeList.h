#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// File extensions, each with its leading dot, in the order added (an extension added twice
// stands twice), and a description per extension (a later add replaces it). Copies share
// the data.
class GFileTypeList
{
public:
    void add(const QString& extension, const QString& description);
    void clear();
    QStringList extensions() const { return m_extensions; }
    // An empty string when none is stored.
    QString description(const QString& extension) const;

private:
    QStringList m_extensions;
    QHash<QString, QString> m_descriptions;
};
