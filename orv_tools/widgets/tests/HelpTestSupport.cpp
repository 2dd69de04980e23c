#include "HelpTestSupport.h"

#include "Metrics.h"

#include <QCoreApplication>

RecordedEvents::RecordedEvents()
{
    Metrics::initialize();
    Metrics::instance()->setTrackingEnabled(true);
    Metrics::setSubmitObserver([this](const QString& event, const QJsonObject& properties) { m_events.append({event, properties}); });
}

RecordedEvents::~RecordedEvents()
{
    Metrics::setSubmitObserver({});
    Metrics::shutdown();
}

QList<QPair<QString, QJsonObject>> RecordedEvents::take()
{
    QCoreApplication::processEvents();
    return std::exchange(m_events, {});
}

GHelpItem helpItem(int type, const QString& id, int ignoreAction, const QList<GHelpItem::Solution>& solutions,
                   const QString& message)
{
    return GHelpItem(type, id, message, solutions, ignoreAction);
}
