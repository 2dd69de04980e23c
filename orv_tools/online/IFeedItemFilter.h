#pragma once

#include "FeedItem.h"

#include <QList>

// A hook that may change the feed's list after the day filter, before it is published.
class IFeedItemFilter
{
public:
    virtual void apply(QList<FeedItem>& items) = 0;

protected:
    ~IFeedItemFilter() = default;
};
