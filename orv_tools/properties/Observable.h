#pragma once

class Observer;

// A value that announces its changes and its destruction through ChangeManager. It keeps no
// observer list of its own; the flag spares values nobody watches any trip to the manager.
class Observable
{
public:
    Observable();
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable();

    void changed();
    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);
    bool hasObservers() const { return m_hasObservers; }

private:
    // Never cleared: once observed, changes and destruction always go through the manager.
    bool m_hasObservers = false;
};
