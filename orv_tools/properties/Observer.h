#pragma once

class Observable;

// Receiver of change and destruction notices; registers through Observable::addObserver.
class Observer
{
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer();

    virtual void observableChanged(Observable* observable);
    // Called from the observable's destructor: the pointer only serves to recognise it.
    virtual void observableDestroyed(Observable* observable);

    // Receive none of the notices held back by the bulk operation now open.
    void skipPendingNotifications();
};
