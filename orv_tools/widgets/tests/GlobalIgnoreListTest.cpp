/*
 * Checks the list of ignored warnings, which mixes ids ignored for good, kept in the settings,
 * with postponed ids that a timer releases. Signals are counted exactly, since the number shows
 * whether a call changed anything. The timer needs a running event loop, so the tests wait with
 * qWait or the spy and do not simply sleep.
 */
#include "GGlobalIgnoreList.h"
#include "GSettingsBase.h"
#include "WidgetTestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

using GlobalIgnoreList = WidgetTest;

TEST_F(GlobalIgnoreList, idsCompareExactly)
{
    GGlobalIgnoreList list;
    list.ignoreGlobally("Texture.Missing");
    EXPECT_TRUE(list.isIgnored("Texture.Missing"));
    EXPECT_FALSE(list.isIgnored("texture.missing"));
    EXPECT_FALSE(list.isIgnored("other"));
    EXPECT_FALSE(list.isIgnored(""));
}

TEST_F(GlobalIgnoreList, ignoringTwiceWritesAndEmitsOnce)
{
    GGlobalIgnoreList list;
    QSignalSpy spy(&list, &GGlobalIgnoreList::ignoredWarningsChanged);
    list.ignoreGlobally("a");
    list.ignoreGlobally("b");
    // Already in the list, so it is neither stored again nor signalled, and the stored order stays
    // a, b.
    list.ignoreGlobally("a");
    EXPECT_EQ(spy.size(), 2);
    EXPECT_EQ(GSettingsBase().value("ignoredWarnings").toStringList(), (QStringList{"a", "b"}));
    list.remindMeLater("c");
    list.remindMeLater("c");
    EXPECT_EQ(spy.size(), 3);
}

TEST_F(GlobalIgnoreList, unignoreAndClear)
{
    GGlobalIgnoreList list;
    QSignalSpy spy(&list, &GGlobalIgnoreList::ignoredWarningsChanged);
    list.unignore("nothing");
    EXPECT_EQ(spy.size(), 0);
    list.remindMeLater("later");
    list.unignore("later");   // only postponed: the stored list is rewritten unchanged
    EXPECT_EQ(spy.size(), 2);
    EXPECT_FALSE(list.isIgnored("later"));
    // unignore wrote the list although it was empty, so the key exists. clear removes the key
    // itself.
    EXPECT_TRUE(GSettingsBase().contains("ignoredWarnings"));
    list.clear();
    EXPECT_EQ(spy.size(), 3);
    EXPECT_FALSE(GSettingsBase().contains("ignoredWarnings"));
}

TEST_F(GlobalIgnoreList, postponedIdsAreReleasedTogetherAfterTheLastAddition)
{
    GGlobalIgnoreList list;
    // In milliseconds: a is added at 0 and b at about 400, and the check comes at about 750, after
    // a's own 600 but before b's end at about 1000.
    const int interval = 600;
    list.setResetInterval(interval);
    QSignalSpy spy(&list, &GGlobalIgnoreList::ignoredWarningsChanged);
    QElapsedTimer clock;
    clock.start();
    list.remindMeLater("a");
    QTest::qWait(interval * 2 / 3);
    list.remindMeLater("b");
    const qint64 bAdded = clock.elapsed();
    // Past a's own interval, within b's: both still ignored.
    QTest::qWait(int(interval + 150 - clock.elapsed()));
    // A slow machine can wait past the end of b's interval. The two checks are then left out, as
    // they would fail without a reason.
    if (clock.elapsed() < bAdded + interval) {
        EXPECT_TRUE(list.isIgnored("a"));
        EXPECT_TRUE(list.isIgnored("b"));
    }
    EXPECT_EQ(spy.size(), 2);
    ASSERT_TRUE(spy.wait(5000));
    // The addition of b restarted the interval for both ids, so nothing may be released earlier
    // than this.
    EXPECT_GE(clock.elapsed(), bAdded + interval);
    EXPECT_FALSE(list.isIgnored("a"));
    EXPECT_FALSE(list.isIgnored("b"));
    // Two additions and one common release make three signals.
    EXPECT_EQ(spy.size(), 3);
}

TEST_F(GlobalIgnoreList, expiryWithNothingPostponedEmitsNothing)
{
    GGlobalIgnoreList list;
    list.setResetInterval(10);
    QSignalSpy spy(&list, &GGlobalIgnoreList::ignoredWarningsChanged);
    list.remindMeLater("a");
    list.unignore("a");
    EXPECT_EQ(spy.size(), 2);
    // Five times the interval, so the timer has run out by then and found nothing to release.
    QTest::qWait(50);
    EXPECT_EQ(spy.size(), 2);
}

TEST_F(GlobalIgnoreList, restartKeepsOnlyIdsIgnoredForGood)
{
    {
        // The inner block destroys this list before the next one is built, so the second can know
        // only what reached the settings.
        GGlobalIgnoreList before;
        before.ignoreGlobally("forGood");
        before.remindMeLater("later");
    }
    GGlobalIgnoreList after;
    EXPECT_TRUE(after.isIgnored("forGood"));
    EXPECT_FALSE(after.isIgnored("later"));
}

} // namespace
