/*
 * Checks GToolBar and GAction: the captions made from menu texts, the spacers, the change of
 * scheme, and the hook that runs when an action is triggered. GToolBar wraps a QToolBar that is
 * deleted with its window, so the wrapper can outlive the widget. Receiver offers a slot for the
 * string-based SLOT() connection; that needs Q_OBJECT in a source file, hence the moc file
 * included at the end.
 */
#include "GAction.h"
#include "GToolBar.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

using ToolBar = WidgetTest;

TEST_F(ToolBar, captionsLoseBracketedMnemonicsDotsAndAmpersands)
{
    struct Case { const char* text; QString caption; };
    // A caption is made only if a bracketed mnemonic is found: Save(&S)... loses the bracket and
    // then the dots. A plain &A, an escaped && and a closing bracket after the ampersand do not
    // count, and the result is a null string.
    const Case cases[] = {
        {"Save(&S)...", "Save"},
        {"Open(&O) Recent(&R)", "Open Recent"},
        {"Save &As...", QString()},
        {"Fish(&&)", QString()},
        {"(&)x)", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GToolBar::iconTextFor(c.text), c.caption) << c.text;
        // QString treats null and empty as equal, so the comparison above cannot tell them apart;
        // this one can.
        EXPECT_EQ(GToolBar::iconTextFor(c.text).isNull(), c.caption.isNull()) << c.text;
    }
}

TEST_F(ToolBar, addActionSetsTheCaptionOnlyForBracketedMnemonics)
{
    QMainWindow window;
    GToolBar bar("Toolbar", &window);
    GAction save("Save(&S)...", &window);
    GAction saveAs("Save &As...", &window);
    // The text Qt derives by itself, read before the action is added, to show that addAction
    // leaves it alone when there is no caption to set.
    const QString derived = saveAs.iconText();
    bar.addAction(&save);
    bar.addAction(&saveAs);
    EXPECT_EQ(save.iconText(), "Save");
    EXPECT_EQ(saveAs.iconText(), derived);
    EXPECT_EQ(bar.toolBar()->objectName(), "GToolBar");
    EXPECT_EQ(bar.toolBar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar.toolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(bar.toolBar()->isMovable());
}

TEST_F(ToolBar, spacersMakeAGapOrPushTheRestToTheEnd)
{
    QMainWindow window;
    auto bar = std::make_unique<GToolBar>("Toolbar", &window);
    GAction first("First", &window), middle("Middle", &window), last("Last", &window);
    bar->addAction(&first);
    bar->addSpacer(false);
    bar->addAction(&middle);
    bar->addSpacer(true);
    bar->addAction(&last);
    bar->addToMainWindow(&window);
    window.resize(800, 200);
    window.show();
    // Positions are valid only after the window has been shown and laid out, so the events are
    // processed before the geometry is read.
    QApplication::processEvents();
    QToolBar* toolBar = bar->toolBar();
    const QWidget* firstButton = toolBar->widgetForAction(&first);
    const QWidget* middleButton = toolBar->widgetForAction(&middle);
    const QWidget* lastButton = toolBar->widgetForAction(&last);
    // The fixed spacer leaves at least 50 pixels. The expanding one takes what remains of the 800
    // wide window, so the last button ends within 20 pixels of the right edge.
    EXPECT_GE(middleButton->x() - (firstButton->x() + firstButton->width()), 50);
    EXPECT_GE(lastButton->x() + lastButton->width(), toolBar->width() - 20);
    EXPECT_GT(lastButton->x() - (middleButton->x() + middleButton->width()), 300);
}

TEST_F(ToolBar, toolBarFollowsASchemeSwitchAndSurvivesItsWindow)
{
    installTheme(qApp, [] { return QString(); });
    auto window = std::make_unique<QMainWindow>();
    GToolBar bar("Toolbar", window.get());
    EXPECT_TRUE(bar.toolBar()->styleSheet().contains("rgba(0, 0, 0, 0.04)"));
    switchScheme(true);
    EXPECT_TRUE(bar.toolBar()->styleSheet().contains("rgba(255, 255, 255, 0.06)"));
    window.reset();   // deletes the tool bar widget before the wrapper
    // The wrapper must notice that its widget is gone: bar is destroyed only at the end of the
    // test, after the tool bar.
    EXPECT_EQ(bar.toolBar(), nullptr);
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    // Must be set before the first trigger, as the slot uses it without a check.
    QStringList* calls = nullptr;
public slots:
    void onTriggered() { calls->append("slot"); }
};

TEST_F(ToolBar, actionHookRunsBeforeTheSlotAndRoleIsNone)
{
    QStringList calls;
    Receiver receiver;
    receiver.calls = &calls;
    GAction action(QIcon(), "About", &receiver, SLOT(onTriggered()));
    // By default Qt judges an action by its text and on macOS moves one called About to the
    // application menu. NoRole keeps it where it was added.
    EXPECT_EQ(action.menuRole(), QAction::NoRole);
    action.trigger();
    EXPECT_EQ(calls, QStringList{"slot"});
    // The hook is set on the class and is told which action fired, so the lambda compares the
    // address to prove that the right one arrives.
    GAction::setTriggeredHook([&](QAction* triggered) { calls.append(triggered == &action ? "hook" : "other"); });
    calls.clear();
    action.trigger();
    EXPECT_EQ(calls, (QStringList{"hook", "slot"}));
    // The separator comes without a parent, so no other object deletes it and the unique_ptr can
    // own it.
    std::unique_ptr<GAction> separator(GAction::createSeparator());
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->parent(), nullptr);
}

} // namespace

#include "ToolBarTest.moc"
