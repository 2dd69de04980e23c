/*
 * Assigns each split test one treatment and remembers it in a map shared by the whole process.
 * chooseTreatment fills the map, and track later reads it and makes the choice permanent in the
 * settings.
 */
#include "SplitTests.h"

#include <GSettings.h>
#include <Metrics.h>

#include <QHash>
#include <QRandomGenerator64>

namespace {

QHash<QString, QString>& assignments()
{
    static QHash<QString, QString> map;
    return map;
}

} // namespace

void SplitTests::chooseTreatment(const QString& id, const QStringList& names)
{
    if (assignments().contains(id) || names.isEmpty())
        return;
    // A stored name that is no longer offered is passed over, and a new one is drawn.
    const QString stored = GSettings().testValue(id);
    const QString name = !stored.isEmpty() && names.contains(stored)
                             ? stored
                             : names.at(int(QRandomGenerator64::global()->bounded(quint64(names.size()))));
    assignments().insert(id, name);
}

QString SplitTests::track(const QString& id, bool queryOnly)
{
    const QString name = assignments().value(id);
    if (!queryOnly) {
        GSettings settings;
        // The stored value also marks the test as reported, so later runs send no second event.
        if (!settings.hasTestValue(id)) {
            settings.setTestValue(id, name);
            Metrics::trackEvent(QString(), {{QStringLiteral("split test ") + id, name}});
        }
    }
    return name;
}

bool SplitTests::hasAssignment(const QString& id)
{
    return assignments().contains(id);
}

void SplitTests::forgetAssignments()
{
    assignments().clear();
}
