#include "GGlobalIgnoreList.h"
#include "GHelpBox.h"
#include "GSettings.h"
#include "HelpTestSupport.h"
#include "LauncherTestSupport.h"
#include "StyleSheets.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

namespace {

using HelpBox = WidgetTest;

QPushButton* closeButton(const GHelpBox& box)
{
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text().isEmpty())
            return button;
    }
    return nullptr;
}

QStringList solutionTexts(const GHelpBox& box)
{
    QStringList texts;
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (!button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

QList<GHelpItem::Solution> solutions(const QStringList& texts, QStringList* log = nullptr)
{
    QList<GHelpItem::Solution> result;
    for (const QString& text : texts)
        result.append(GHelpItem::Solution(text, [log, text] {
            if (log)
                *log << "run " + text;
        }));
    return result;
}

TEST_F(HelpBox, rowHoldsMessageSolutionsAndCloseButtonByType)
{
    struct Case
    {
        int type;
        QStringList solutions;
        bool closable;
        int layoutItems;
    };
    const Case cases[] = {
        {GHelpItem::Info, {}, true, 2},
        {GHelpItem::Warning, {"Fix", "Open folder"}, true, 3},
        {GHelpItem::Error, {"Retry"}, false, 2},
        {GHelpItem::Error, {}, false, 1},
    };
    for (const Case& c : cases) {
        GHelpBox box(helpItem(c.type, "id", GHelpItem::IgnoreGlobally, solutions(c.solutions)), nullptr, nullptr);
        EXPECT_EQ(closeButton(box) != nullptr, c.closable) << c.type;
        EXPECT_EQ(solutionTexts(box), c.solutions) << c.type;
        QLayout* row = box.layout();
        ASSERT_EQ(row->count(), c.layoutItems) << c.type;
        EXPECT_TRUE(qobject_cast<QLabel*>(row->itemAt(0)->widget())) << "the message comes first";
        if (c.closable) {
            EXPECT_EQ(row->itemAt(row->count() - 1)->widget(), closeButton(box)) << "the close button comes last";
        }
        if (!c.solutions.isEmpty()) {
            EXPECT_NE(row->itemAt(1)->layout(), nullptr) << "the solution column sits between";
        }
        EXPECT_EQ(box.styleSheet(), helpBoxStyleSheet(c.type));
    }
}

TEST_F(HelpBox, onlyLowerCaseAnchorsTakeTheFixedLinkColour)
{
    installTheme(qApp, applicationBaseStyleSheet);
    const QString lightLink = helpBoxLinkColor();
    GHelpBox box(helpItem(GHelpItem::Info, "id", GHelpItem::IgnoreGlobally, {},
                          "See <a href=\"https://example.org/a\">a</a> and <A HREF=\"https://example.org/b\">b</A>"),
                 nullptr, nullptr);
    GHelpBox plain(helpItem(GHelpItem::Info, "id2", GHelpItem::IgnoreGlobally, {}, "Plain <b>text</b>"), nullptr, nullptr);
    const QLabel* label = box.findChild<QLabel*>();
    const QString text = label->text();
    EXPECT_TRUE(text.contains(QStringLiteral("<a style='color: %1' href=\"https://example.org/a\">").arg(lightLink)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<A href=\"https://example.org/b\">b</A>")) << text.toStdString();
    EXPECT_EQ(plain.findChild<QLabel*>()->text(), "Plain <b>text</b>");

    const QString lightSheet = box.styleSheet();
    switchScheme(true);
    EXPECT_NE(helpBoxLinkColor(), lightLink);
    EXPECT_NE(box.styleSheet(), lightSheet);
    EXPECT_EQ(box.styleSheet(), helpBoxStyleSheet(GHelpItem::Info));
    EXPECT_EQ(label->text(), text);
}

TEST_F(HelpBox, firstDisplayIsRecordedOncePerId)
{
    RecordedEvents events;
    {
        GHelpBox first(helpItem(GHelpItem::Info, "tip"), nullptr, nullptr);
        GHelpBox second(helpItem(GHelpItem::Warning, "tip"), nullptr, nullptr);
        GHelpBox other(helpItem(GHelpItem::Info, "other"), nullptr, nullptr);
    }
    const auto recorded = events.take();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].first, "help item displayed");
    EXPECT_EQ(recorded[0].second, QJsonObject({{"id", "tip"}}));
    EXPECT_EQ(recorded[1].second, QJsonObject({{"id", "other"}}));
    EXPECT_FALSE(GSettings().isHelpItemNew("tip"));
}

TEST_F(HelpBox, solutionRunsFromTheEventLoopAfterTheBoxHid)
{
    QWidget window;
    QStringList log;
    auto* box = new GHelpBox(helpItem(GHelpItem::Error, "err", GHelpItem::IgnoreGlobally, solutions({"A", "B"}, &log)),
                             nullptr, &window);
    window.show();
    QObject::connect(box, &GHelpBox::solutionTriggered, [&log](const QString& id, int index) {
        log << QStringLiteral("triggered %1 %2").arg(id).arg(index);
    });
    box->findChildren<QPushButton*>().at(1)->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"triggered err 1", "run B"}));
}

TEST_F(HelpBox, closeDismissesByTheIgnoreAction)
{
    struct Case
    {
        int ignoreAction;
        bool projectList;
        QStringList menu;        // empty: no menu
        QStringList dismissals;  // at once, without a menu
    };
    const Case cases[] = {
        {GHelpItem::IgnoreGlobally, true, {}, {"global"}},
        {GHelpItem::IgnoreGloballyOrInProject, false, {}, {"global"}},
        {GHelpItem::IgnoreGloballyOrInProject, true, {"Ignore in project", "Ignore always"}, {}},
        {GHelpItem::IgnoreGloballyOrRemindMeLater, false, {"Remind me later", "Don't show again"}, {}},
        {7, true, {}, {}},
    };
    for (const Case& c : cases) {
        TestProjectIgnoreList project;
        QWidget window;
        auto* box = new GHelpBox(helpItem(GHelpItem::Warning, "w", c.ignoreAction), c.projectList ? &project : nullptr, &window);
        window.show();
        QSignalSpy spy(box, &GHelpBox::dismissed);
        closeButton(*box)->click();
        QStringList dismissals;
        for (const QList<QVariant>& arguments : spy)
            dismissals << arguments.at(1).toString();
        EXPECT_EQ(dismissals, c.dismissals) << c.ignoreAction;
        EXPECT_EQ(GGlobalIgnoreList::instance()->isIgnored("w"), !c.dismissals.isEmpty()) << c.ignoreAction;
        EXPECT_EQ(box->isVisible(), c.dismissals.isEmpty()) << c.ignoreAction;
        QMenu* menu = box->findChild<QMenu*>();
        QStringList entries;
        if (menu) {
            for (QAction* action : menu->actions())
                entries << action->text();
        }
        EXPECT_EQ(entries, c.menu) << c.ignoreAction;
        GGlobalIgnoreList::instance()->clear();
    }
}

TEST_F(HelpBox, menuChoicesHideAtOnceAndDismissBeforeTheListChanges)
{
    struct Case
    {
        int ignoreAction;
        QString entry;
        QString how;
        bool global;
        bool inProject;
    };
    const Case cases[] = {
        {GHelpItem::IgnoreGloballyOrRemindMeLater, "Remind me later", "later", true, false},
        {GHelpItem::IgnoreGloballyOrRemindMeLater, "Don't show again", "global", true, false},
        {GHelpItem::IgnoreGloballyOrInProject, "Ignore in project", "project", false, true},
        {GHelpItem::IgnoreGloballyOrInProject, "Ignore always", "global", true, false},
    };
    for (const Case& c : cases) {
        GGlobalIgnoreList::instance()->clear();
        TestProjectIgnoreList project;
        QWidget window;
        auto* box = new GHelpBox(helpItem(GHelpItem::Info, "tip", c.ignoreAction), &project, &window);
        window.show();
        QStringList order;
        QObject::connect(box, &GHelpBox::dismissed, [&order](const QString& id, const QString& how) { order << id + " " + how; });
        QObject::connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, box,
                         [&order] { order << "ignoredWarningsChanged"; });
        closeButton(*box)->click();
        QMenu* menu = box->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        const auto chosen = std::find_if(actions.cbegin(), actions.cend(), [&c](QAction* a) { return a->text() == c.entry; });
        ASSERT_NE(chosen, actions.cend());
        (*chosen)->trigger();
        EXPECT_FALSE(box->isVisible()) << c.entry.toStdString();
        EXPECT_TRUE(order.isEmpty());
        QCoreApplication::processEvents();
        QStringList expected{"tip " + c.how};
        if (c.global)
            expected << "ignoredWarningsChanged";
        EXPECT_EQ(order, expected) << c.entry.toStdString();
        EXPECT_EQ(GGlobalIgnoreList::instance()->isIgnored("tip"), c.global);
        EXPECT_EQ(project.isIgnored("tip"), c.inProject);
        EXPECT_EQ(GGlobalIgnoreList::instance()->storedIds().contains("tip"), c.global && c.how == "global");
    }
}

TEST_F(HelpBox, onlyWebLinksOpenAndTheEventCarriesNoQuery)
{
    RecordedEvents events;
    RecordingLauncher launcher;
    GHelpBox box(helpItem(GHelpItem::Info, "news"), nullptr, nullptr);
    events.take();
    QSignalSpy spy(&box, &GHelpBox::urlClicked);
    QLabel* label = box.findChild<QLabel*>();
    for (const QString& link : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                QStringLiteral("https://user:secret@example.org/page?token=abc#part")})
        emit label->linkActivated(link);

    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toString(), "news");
    EXPECT_EQ(spy[0][1].toString(), "https://user:secret@example.org/page?token=abc#part");
    EXPECT_EQ(launcher.calls,
              QList<QStringList>({{"open", "https://user:secret@example.org/page?token=abc#part"}}));
    const auto recorded = events.take();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].first, "help item url clicked");
    EXPECT_EQ(recorded[0].second, QJsonObject({{"id", "news"}, {"url", "https://example.org/page"}}));
}

} // namespace
