#pragma once

#include "GHelpItem.h"
#include "IProjectIgnoreList.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// Records the usage events delivered while it lives (statistics switched on).
class RecordedEvents
{
public:
    RecordedEvents();
    ~RecordedEvents();
    // Delivery is queued: lets the event loop run first.
    QList<QPair<QString, QJsonObject>> take();

private:
    QList<QPair<QString, QJsonObject>> m_events;
};

class TestProjectIgnoreList : public IProjectIgnoreList
{
public:
    bool isIgnored(const QString& id) override { return ids.contains(id); }
    void ignore(const QString& id) override { ids.insert(id); }

    QSet<QString> ids;
};

GHelpItem helpItem(int type, const QString& id, int ignoreAction = GHelpItem::IgnoreGlobally,
                   const QList<GHelpItem::Solution>& solutions = {}, const QString& message = QStringLiteral("message"));
