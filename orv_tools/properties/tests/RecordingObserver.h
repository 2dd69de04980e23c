#pragma once

#include "Observable.h"
#include "Observer.h"

#include <QList>
#include <QString>

#include <functional>

// Records every notice it receives, in order, into a shared log; optional hooks run inside
// the handlers.
class RecordingObserver : public Observer
{
public:
    RecordingObserver(QStringList* log, const QString& name) : m_log(log), m_name(name) {}

    void observableChanged(Observable* observable) override
    {
        m_log->append(m_name + ":changed:" + nameOf(observable));
        if (onChanged)
            onChanged(observable);
    }
    void observableDestroyed(Observable* observable) override
    {
        m_log->append(m_name + ":destroyed:" + nameOf(observable));
    }

    std::function<void(Observable*)> onChanged;
    std::function<QString(Observable*)> nameOf = [](Observable*) { return QStringLiteral("?"); };

private:
    QStringList* m_log;
    QString m_name;
};
