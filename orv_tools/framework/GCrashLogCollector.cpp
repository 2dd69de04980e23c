/*
 * Asks the platform's collector for dumps since the stored time, then advances that time.
 */
#include "GCrashLogCollector.h"

#include "GCrashLogCollectorImpl.h"

#include <GSettings.h>

#include <QDateTime>

GCrashLogCollector::GCrashLogCollector() : m_impl(GCrashLogCollectorImpl::create())
{
}

GCrashLogCollector::~GCrashLogCollector() = default;

QStringList GCrashLogCollector::collect()
{
    // Taken before the search, so a dump written while it runs is not missed next time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime since = GSettings().crashLoggerLastCheck();
    const QStringList dumps = m_impl->collect(since);
    GSettings().setCrashLoggerLastCheck(now);
    return dumps;
}
