/*
 * Records which warnings the user has silenced, either for good in the settings or for a while in
 * memory. isIgnored consults both places, and changes to either are announced by
 * ignoredWarningsChanged. Postponed ids share a single timer and are lost when the process ends.
 */
#include "GGlobalIgnoreList.h"

#include "GSettingsBase.h"

namespace {

const QString storedKey = QStringLiteral("ignoredWarnings");

} // namespace

GGlobalIgnoreList::GGlobalIgnoreList()
{
    m_resetTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early, over an hour of the 24.
    m_resetTimer.setTimerType(Qt::PreciseTimer);
    // 86,400,000 milliseconds, which still fits an int.
    m_resetTimer.setInterval(24 * 60 * 60 * 1000);
    connect(&m_resetTimer, &QTimer::timeout, this, &GGlobalIgnoreList::onResetTimerTimeout);
}

GGlobalIgnoreList* GGlobalIgnoreList::instance()
{
    static GGlobalIgnoreList list;
    return &list;
}

bool GGlobalIgnoreList::isIgnored(const QString& id)
{
    return m_postponedIds.contains(id) || storedIds().contains(id);
}

void GGlobalIgnoreList::ignoreGlobally(const QString& id)
{
    QStringList ids = storedIds();
    if (ids.contains(id))
        return;
    ids.append(id);
    writeStoredIds(ids);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::remindMeLater(const QString& id)
{
    if (m_postponedIds.contains(id))
        return;
    m_postponedIds.append(id);
    // Restarts the shared timer, so a new id extends the earlier ones: ids postponed at hour 0 and
    // hour 20 both return at hour 44. Repeating a postponed id changes nothing.
    m_resetTimer.start();
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::unignore(const QString& id)
{
    QStringList ids = storedIds();
    // An id may be both postponed and stored, so both lists are purged and the signal comes once.
    const qsizetype removed = m_postponedIds.removeAll(id) + ids.removeAll(id);
    if (removed == 0)
        return;
    writeStoredIds(ids);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::clear()
{
    m_postponedIds.clear();
    GSettingsBase().remove(storedKey);
    emit ignoredWarningsChanged();
}

QStringList GGlobalIgnoreList::storedIds()
{
    return GSettingsBase().value(storedKey, QVariant()).toStringList();
}

void GGlobalIgnoreList::setResetInterval(int milliseconds)
{
    m_resetTimer.setInterval(milliseconds);
}

void GGlobalIgnoreList::onResetTimerTimeout()
{
    // clear and unignore leave the timer running, so it can fire with nothing left to announce.
    if (m_postponedIds.isEmpty())
        return;
    m_postponedIds.clear();
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::writeStoredIds(const QStringList& ids)
{
    GSettingsBase().setValue(storedKey, ids);
}
