#pragma once

#include <GHelpItem.h>

#include <limits>

// One message of the web feed: a help item and the days since the first start on which it
// is shown. The default item is invalid and stands for a dropped message.
class FeedItem : public GHelpItem
{
public:
    using GHelpItem::GHelpItem;

    int minDaysSinceFirstStart = 0;
    int maxDaysSinceFirstStart = std::numeric_limits<int>::max();
    // The message is the treatment this user was assigned in a split test.
    bool fromSplitTest = false;
};
