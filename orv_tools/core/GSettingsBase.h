#pragma once

#include <QHash>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVariant>

#include <atomic>

class QSettings;

// A short-lived view of the persistent settings: made on the stack per use, never shared.
// Reads and writes the platform store (an INI file on Linux), a settings file when one is
// set, or, in memory-only mode, one process-wide map that is never written back.
class GSettingsBase
{
public:
    GSettingsBase();
    virtual ~GSettingsBase();
    GSettingsBase(const GSettingsBase&) = delete;
    GSettingsBase& operator=(const GSettingsBase&) = delete;

    virtual bool contains(const QString& key);
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    virtual void setValue(const QString& key, const QVariant& value);
    // Also removes the keys below the key, except in memory-only mode.
    virtual void remove(const QString& key);
    virtual void beginGroup(const QString& prefix);
    virtual void endGroup();
    virtual void sync();
    // Keys relative to the current group, sorted case-sensitively.
    virtual QStringList allKeys();
    virtual void removeAllExcept(const QStringList& keysToKeep);

    // The key under which memory-only mode files a key of the current group.
    QString fullKey(const QString& key) const;

    // Both switches are meant for start-up, while no other thread uses the store.
    static void setSettingsFile(const QString& fileName);
    static void setMemoryOnly(bool on);

private:
    QSettings* m_settings = nullptr;
    QStringList m_groupStack;

    static QString s_settingsFile;
    static std::atomic<bool> s_memoryOnly;
    static QHash<QString, QVariant> s_memoryValues;
    static QRecursiveMutex s_mutex;
};
