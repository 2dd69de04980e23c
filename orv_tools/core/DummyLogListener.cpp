/*
 * Prints reports at Qt's warning level whatever their kind, so an INFO line and an ERROR line
 * differ only in their prefix, and a single flag set at construction silences them all.
 */
#include "DummyLogListener.h"

#include <QDebug>
#include <QMessageLogger>

DummyLogListener::DummyLogListener(bool enabled) : m_enabled(enabled) {}

void DummyLogListener::activity(int level, const QString& text)
{
    if (m_enabled)
        QMessageLogger().warning() << "ACTIVITY(" << level << "):" << text;
}

void DummyLogListener::info(const QString& text)
{
    if (m_enabled)
        QMessageLogger().warning() << "INFO:" << text;
}

void DummyLogListener::warning(const QString& text)
{
    if (m_enabled)
        QMessageLogger().warning() << "WARNING:" << text;
}

void DummyLogListener::error(const QString& text)
{
    if (m_enabled)
        QMessageLogger().warning() << "ERROR:" << text;
}
