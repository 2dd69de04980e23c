/*
 * Lets tests check how many notices arrived, without recording who sent them or in what order.
 */
#pragma once

#include "Observer.h"

// Counts change and destruction notices.
class CountingObserver : public Observer
{
public:
    void observableChanged(Observable*) override { ++changes; }
    void observableDestroyed(Observable*) override { ++destructions; }

    int changes = 0;
    int destructions = 0;
};
