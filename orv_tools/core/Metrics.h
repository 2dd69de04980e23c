#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantHash>

#include <functional>

// The entry point of usage events. Any thread may report an event; the event travels as a queued
// signal to the thread that created the instance (the GUI thread) and is delivered there.
// While the user has not decided about statistics the events are held; switching statistics on
// delivers them in order, switching off drops them and every later event.
// It lives here, below the project model, so that every layer can report events; sending them
// to the metrics service is the business of the online services, which take the delivered events.
class Metrics : public QObject
{
    Q_OBJECT
public:
    using SubmitObserver = std::function<void(const QString& event, const QJsonObject& properties)>;

    // Held events beyond this many are dropped, so an undecided session cannot grow without bound.
    static constexpr int MaxHeldEvents = 1000;

    // Creates the process-wide instance on the calling thread, undecided. Call once, on the GUI thread.
    static void initialize();
    static Metrics* instance();
    static void shutdown();

    // Does nothing while no instance exists.
    static void trackEvent(const QString& event, const QVariantHash& properties);
    // Receives every delivered event on the GUI thread; an empty observer removes it.
    static void setSubmitObserver(SubmitObserver observer);

    void setTrackingEnabled(bool on);
    bool isTrackingEnabled() const { return m_decision == Decision::Enabled; }
    bool isDecided() const { return m_decision != Decision::Undecided; }

signals:
    void threadSafeSubmit(QString event, QJsonObject properties);

private slots:
    void submit(const QString& event, const QJsonObject& properties);

private:
    enum class Decision { Undecided, Enabled, Disabled };
    struct Event
    {
        QString name;
        QJsonObject properties;
    };

    Metrics();
    void deliver(const QString& event, const QJsonObject& properties);

    Decision m_decision = Decision::Undecided;
    QList<Event> m_held;
};
