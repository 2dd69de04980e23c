#include "GSettingsBase.h"

#include <QMutexLocker>
#include <QSettings>

QString GSettingsBase::s_settingsFile;
std::atomic<bool> GSettingsBase::s_memoryOnly{false};
QHash<QString, QVariant> GSettingsBase::s_memoryValues;
QRecursiveMutex GSettingsBase::s_mutex;

GSettingsBase::GSettingsBase()
    : m_settings(s_settingsFile.isEmpty() ? new QSettings : new QSettings(s_settingsFile, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

GSettingsBase::~GSettingsBase()
{
    delete m_settings;
}

bool GSettingsBase::contains(const QString& key)
{
    if (!s_memoryOnly)
        return m_settings->contains(key);
    QMutexLocker lock(&s_mutex);
    return s_memoryValues.contains(fullKey(key));
}

QVariant GSettingsBase::value(const QString& key, const QVariant& defaultValue)
{
    if (!s_memoryOnly)
        return m_settings->value(key, defaultValue);
    QMutexLocker lock(&s_mutex);
    return s_memoryValues.value(fullKey(key), defaultValue);
}

void GSettingsBase::setValue(const QString& key, const QVariant& value)
{
    if (!s_memoryOnly) {
        m_settings->setValue(key, value);
        return;
    }
    QMutexLocker lock(&s_mutex);
    s_memoryValues.insert(fullKey(key), value);
}

void GSettingsBase::remove(const QString& key)
{
    if (!s_memoryOnly) {
        m_settings->remove(key);
        return;
    }
    QMutexLocker lock(&s_mutex);
    s_memoryValues.remove(fullKey(key));
}

void GSettingsBase::beginGroup(const QString& prefix)
{
    if (!s_memoryOnly)
        m_settings->beginGroup(prefix);
    m_groupStack.append(prefix);
}

void GSettingsBase::endGroup()
{
    // An unmatched call is ignored rather than passed on.
    if (m_groupStack.isEmpty())
        return;
    if (!s_memoryOnly)
        m_settings->endGroup();
    m_groupStack.removeLast();
}

void GSettingsBase::sync()
{
    if (!s_memoryOnly)
        m_settings->sync();
}

QStringList GSettingsBase::allKeys()
{
    QStringList keys;
    if (!s_memoryOnly) {
        keys = m_settings->allKeys();
    } else {
        QMutexLocker lock(&s_mutex);
        const QString prefix = fullKey(QString());
        for (auto it = s_memoryValues.cbegin(); it != s_memoryValues.cend(); ++it) {
            if (it.key().startsWith(prefix))
                keys.append(it.key().mid(prefix.size()));
        }
    }
    keys.sort(Qt::CaseSensitive);
    return keys;
}

void GSettingsBase::removeAllExcept(const QStringList& keysToKeep)
{
    QMutexLocker lock(&s_mutex);
    const QStringList keys = allKeys();
    for (const QString& key : keys) {
        if (!keysToKeep.contains(key, Qt::CaseSensitive))
            remove(key);
    }
}

QString GSettingsBase::fullKey(const QString& key) const
{
    QString result = (m_groupStack + QStringList{key}).join(QLatin1Char('/'));
    result.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

void GSettingsBase::setSettingsFile(const QString& fileName)
{
    s_settingsFile = fileName;
}

void GSettingsBase::setMemoryOnly(bool on)
{
    if (on == s_memoryOnly)
        return;
    if (on) {
        QHash<QString, QVariant> values;
        {
            GSettingsBase store;
            const QStringList keys = store.m_settings->allKeys();
            for (const QString& key : keys)
                values.insert(key, store.m_settings->value(key, QVariant()));
        }
        QMutexLocker lock(&s_mutex);
        s_memoryValues = values;
        s_memoryOnly = true;
    } else {
        QMutexLocker lock(&s_mutex);
        s_memoryOnly = false;
        s_memoryValues.clear();
    }
}
