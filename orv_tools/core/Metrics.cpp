#include "Metrics.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<Metrics*> s_instance{nullptr};

Metrics::SubmitObserver& submitObserver()
{
    static Metrics::SubmitObserver observer;
    return observer;
}

} // namespace

Metrics::Metrics() = default;

void Metrics::initialize()
{
    if (s_instance.load())
        return;
    auto* metrics = new Metrics;
    connect(metrics, &Metrics::threadSafeSubmit, metrics, &Metrics::submit);
    s_instance.store(metrics);
}

Metrics* Metrics::instance()
{
    return s_instance.load();
}

void Metrics::shutdown()
{
    delete s_instance.exchange(nullptr);
}

void Metrics::trackEvent(const QString& event, const QVariantHash& properties)
{
    Metrics* metrics = s_instance.load();
    if (!metrics)
        return;
    emit metrics->threadSafeSubmit(event, QJsonObject::fromVariantHash(properties));
}

void Metrics::setSubmitObserver(SubmitObserver observer)
{
    submitObserver() = std::move(observer);
}

void Metrics::setTrackingEnabled(bool on)
{
    m_decision = on ? Decision::Enabled : Decision::Disabled;
    const QList<Event> held = std::exchange(m_held, {});
    if (!on)
        return;
    for (const Event& event : held)
        deliver(event.name, event.properties);
}

void Metrics::submit(const QString& event, const QJsonObject& properties)
{
    switch (m_decision) {
    case Decision::Undecided:
        if (m_held.size() < MaxHeldEvents)
            m_held.append({event, properties});
        break;
    case Decision::Enabled:
        deliver(event, properties);
        break;
    case Decision::Disabled:
        break;
    }
}

void Metrics::deliver(const QString& event, const QJsonObject& properties)
{
    if (submitObserver())
        submitObserver()(event, properties);
}
