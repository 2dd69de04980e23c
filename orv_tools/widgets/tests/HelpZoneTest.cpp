#include "GGlobalIgnoreList.h"
#include "GHelpBox.h"
#include "GHelpItemProvider.h"
#include "GHelpZone.h"
#include "HelpTestSupport.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using HelpZone = WidgetTest;

class Provider : public GHelpItemProvider
{
public:
    void publish(const QString& category, const QList<GHelpItem>& items) { emit updateHelpItems(category, items); }
};

// The messages of the boxes in the zone's layout, top to bottom.
QStringList shownMessages(const GHelpZone& zone)
{
    QStringList messages;
    for (int i = 0; i < zone.layout()->count(); ++i) {
        if (auto* box = qobject_cast<GHelpBox*>(zone.layout()->itemAt(i)->widget()))
            messages << box->findChild<QLabel*>()->text();
    }
    return messages;
}

GHelpItem item(const QString& id, const QString& message, int type = GHelpItem::Info)
{
    return helpItem(type, id, GHelpItem::IgnoreGlobally, {}, message);
}

struct Announcements
{
    QSignalSpy shown;
    QSignalSpy hidden;

    explicit Announcements(GHelpZone* zone)
        : shown(zone, &GHelpZone::helpItemShown), hidden(zone, &GHelpZone::helpItemHidden)
    {
    }

    // Sorted: within one rebuild the order is not promised.
    QStringList takeShown()
    {
        QStringList ids;
        for (const QList<QVariant>& arguments : shown)
            ids << arguments.at(0).toString() + ":" + arguments.at(1).toString();
        shown.clear();
        ids.sort();
        return ids;
    }
    QStringList takeHidden()
    {
        QStringList ids;
        for (const QList<QVariant>& arguments : hidden)
            ids << arguments.at(0).toString();
        hidden.clear();
        ids.sort();
        return ids;
    }
};

TEST_F(HelpZone, categoriesSortByCodeUnitsAndRepublishingIsSilent)
{
    QWidget window;
    auto* windowLayout = new QVBoxLayout(&window);
    auto* zone = new GHelpZone(&window, nullptr);
    windowLayout->addWidget(zone);
    auto* provider = new Provider;
    zone->addProvider(provider);
    Announcements announcements(zone);

    provider->publish("b", {item("b1", "in b")});
    provider->publish("a", {item("a1", "in a")});
    provider->publish("B", {item("B1", "in B", GHelpItem::Warning)});
    EXPECT_EQ(shownMessages(*zone), (QStringList{"in B", "in a", "in b"}));
    EXPECT_EQ(announcements.takeShown(), (QStringList{"B1:1", "a1:0", "b1:0"}));

    provider->publish("a", {item("a1", "in a")});
    EXPECT_EQ(shownMessages(*zone), (QStringList{"in B", "in a", "in b"}));
    EXPECT_TRUE(announcements.takeShown().isEmpty());
    EXPECT_TRUE(announcements.takeHidden().isEmpty());

    provider->publish("b", {});
    EXPECT_EQ(shownMessages(*zone), (QStringList{"in B", "in a"}));
    EXPECT_EQ(announcements.takeHidden(), QStringList{"b1"});

    // Replaced boxes go from the event loop; the zone keeps only the live ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(zone->findChildren<GHelpBox*>().size(), 2);
}

TEST_F(HelpZone, ignoredItemsGetNoBox)
{
    TestProjectIgnoreList project;
    project.ids.insert("in project");
    GGlobalIgnoreList::instance()->ignoreGlobally("global");
    GGlobalIgnoreList::instance()->remindMeLater("later");
    GHelpZone zone(nullptr, &project);
    auto* provider = new Provider;
    zone.addProvider(provider);
    Announcements announcements(&zone);
    provider->publish("feed", {item("global", "g"), item("in project", "p"), item("later", "l"), item("fresh", "f")});
    EXPECT_EQ(shownMessages(zone), QStringList{"f"});
    EXPECT_EQ(announcements.takeShown(), QStringList{"fresh:0"});
    EXPECT_FALSE(zone.addHelpItem(item("global", "g")));
    EXPECT_TRUE(zone.addHelpItem(item("other", "o")));
}

TEST_F(HelpZone, dismissedBoxStaysUntilTheNextPublication)
{
    GHelpZone zone(nullptr, nullptr);
    auto* provider = new Provider;
    zone.addProvider(provider);
    Announcements announcements(&zone);
    QSignalSpy dismissed(&zone, &GHelpZone::helpItemDismissed);
    provider->publish("feed", {item("x", "X"), item("y", "Y")});
    announcements.takeShown();

    auto* box = zone.findChildren<GHelpBox*>().first();
    const auto closeButtons = box->findChildren<QPushButton*>();
    ASSERT_EQ(closeButtons.size(), 1);
    closeButtons.first()->click();
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed[0], (QList<QVariant>{"x", "global"}));
    EXPECT_EQ(shownMessages(zone), (QStringList{"X", "Y"}));
    EXPECT_TRUE(announcements.takeHidden().isEmpty());

    provider->publish("feed", {item("x", "X"), item("y", "Y")});
    EXPECT_EQ(shownMessages(zone), QStringList{"Y"});
    EXPECT_EQ(announcements.takeHidden(), QStringList{"x"});
}

TEST_F(HelpZone, duplicateIdsGetTwoBoxesAndOneAnnouncement)
{
    GHelpZone zone(nullptr, nullptr);
    auto* provider = new Provider;
    zone.addProvider(provider);
    Announcements announcements(&zone);
    provider->publish("feed", {item("same", "first", GHelpItem::Info), item("same", "second", GHelpItem::Error)});
    EXPECT_EQ(shownMessages(zone), (QStringList{"first", "second"}));
    EXPECT_EQ(announcements.takeShown(), QStringList{"same:2"});
    const QList<GHelpBox*> boxes = zone.findChildren<GHelpBox*>();
    const auto errorBox = std::find_if(boxes.cbegin(), boxes.cend(), [](GHelpBox* box) {
        return box->findChild<QLabel*>()->text() == "second";
    });
    ASSERT_NE(errorBox, boxes.cend());
    EXPECT_TRUE((*errorBox)->findChildren<QPushButton*>().isEmpty());
}

TEST_F(HelpZone, forwardsBoxSignalsAndOwnsItsProviders)
{
    QPointer<Provider> provider = new Provider;
    QList<QList<QVariant>> solutions;
    {
        GHelpZone zone(nullptr, nullptr);
        zone.addProvider(provider);
        QSignalSpy triggered(&zone, &GHelpZone::helpItemSolutionTriggered);
        QSignalSpy urls(&zone, &GHelpZone::helpItemUrlClicked);
        provider->publish("feed", {helpItem(GHelpItem::Error, "err", GHelpItem::IgnoreGlobally,
                                            {GHelpItem::Solution("Fix", [] {})}, "<a href=\"https://example.org\">x</a>")});
        zone.findChild<GHelpBox*>()->findChild<QPushButton*>()->click();
        QCoreApplication::processEvents();
        solutions = triggered;
        emit zone.findChild<GHelpBox*>()->findChild<QLabel*>()->linkActivated("ftp://example.org/file");
        EXPECT_TRUE(urls.isEmpty());
    }
    EXPECT_EQ(solutions, (QList<QList<QVariant>>{{"err", 0}}));
    EXPECT_TRUE(provider.isNull());
}

// A receiver that republishes while a box is still inside its own slot must not pull the box
// out from under it.
TEST_F(HelpZone, republishingFromABoxSignalIsSafe)
{
    GHelpZone zone(nullptr, nullptr);
    auto* provider = new Provider;
    zone.addProvider(provider);
    QObject::connect(&zone, &GHelpZone::helpItemDismissed, provider,
                     [provider] { provider->publish("feed", {item("next", "Next")}); });
    provider->publish("feed", {item("x", "X")});
    zone.findChild<GHelpBox*>()->findChild<QPushButton*>()->click();
    EXPECT_EQ(shownMessages(zone), QStringList{"Next"});
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored("x"));
}

} // namespace
