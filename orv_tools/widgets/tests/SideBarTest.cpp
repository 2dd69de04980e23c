/*
 * Checks the side bar, its foldable boxes, the geometry of their titles and the looks of the text
 * button used in them. The bar tests fill a bar through namedBox, fold boxes and pass the state
 * through GSettingsBase, whose keys are built from object names. The geometry tests call static
 * functions with fixed numbers and need no widget. The button test compares colours with the
 * palette instead of fixed values, so it holds for both schemes.
 */
#include "GExpandingTitle.h"
#include "GSettingsBase.h"
#include "GSideBar.h"
#include "GSideBarBox.h"
#include "GTextButton.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTest>

namespace {

using SideBar = WidgetTest;

// The object name matters beyond lookup: a box named "layers" is stored under "layers-expanded".
// The box comes back without a parent, so the caller must give it to a bar or delete it.
GSideBarBox* namedBox(const QString& name, bool collapsible = true)
{
    auto* box = new GSideBarBox(name);
    box->setObjectName(name);
    box->setCollapsible(collapsible);
    return box;
}

TEST_F(SideBar, foldStatesAndSplitterAreStoredUnderTheirKeys)
{
    struct Case
    {
        const char* name;
        bool splitter;
        QString objectName;
        bool splitterKey;
    };
    // The splitter key is the object name followed by "Splitter", so "tools" gives
    // "toolsSplitter". It is expected only when the bar has a splitter and its name is not empty.
    const Case cases[] = {
        {"splitter with name", true, "tools", true},
        {"splitter without name", true, "", false},
        {"plain", false, "tools", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share their key names. A "toolsSplitter" left by the first case would fail the
        // other two, which expect it to be absent.
        resetProcessState();
        GSideBar bar(nullptr, c.splitter);
        bar.setObjectName(c.objectName);
        GSideBarBox* folding = namedBox("layers");
        GSideBarBox* fixed = namedBox("info", false);
        bar.addBox(folding);
        bar.addBox(fixed);
        folding->setExpanded(false);
        fixed->setExpanded(false);
        GSettingsBase settings;
        bar.saveState(settings);

        // A second settings object reads the values back, so the check covers what was stored and
        // not what the first object remembers.
        GSettingsBase fresh;
        EXPECT_EQ(fresh.value("layers-expanded"), QVariant(false));
        EXPECT_FALSE(fresh.contains("info-expanded"));
        EXPECT_EQ(fresh.contains("toolsSplitter"), c.splitterKey);
        EXPECT_FALSE(fresh.contains("Splitter"));

        // Unfolded again first, so that only the stored false can fold it. The fixed box stays
        // folded and must be unfolded by the restore, having no key.
        folding->setExpanded(true);
        bar.restoreState(fresh);
        EXPECT_FALSE(folding->isExpanded());
        // The bar is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the content itself was hidden.
        EXPECT_TRUE(folding->contentWidget()->isHidden());
        EXPECT_TRUE(fixed->isExpanded());
    }
}

TEST_F(SideBar, withoutStoredKeysEveryBoxUnfoldsAndTheSplitterStays)
{
    GSideBar bar(nullptr, true);
    bar.setObjectName("tools");
    GSideBarBox* a = namedBox("a");
    bar.addBox(a);
    bar.addBox(namedBox("b"));
    bar.resize(200, 400);
    bar.show();
    auto* splitter = bar.findChild<QSplitter*>();
    splitter->setSizes({100, 250});
    // Read back after setSizes(), because the splitter may share out 100 and 250 differently to
    // fill its real height.
    const QList<int> sizes = splitter->sizes();
    a->setExpanded(false);
    GSettingsBase settings;
    bar.restoreState(settings);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(splitter->sizes(), sizes);
}

TEST_F(SideBar, stretchOnlyInPlainMode)
{
    GSideBar splitterBar(nullptr, true);
    auto* splitter = splitterBar.findChild<QSplitter*>();
    splitterBar.addBox(namedBox("a"));
    splitterBar.addStretch();
    EXPECT_EQ(splitter->count(), 1);

    GSideBar plain(nullptr, false);
    plain.addBox(namedBox("a"));
    plain.addStretch();
    // One item for the box and one for the stretch. With a splitter the same call must add no
    // widget, so the count above stays 1.
    EXPECT_EQ(plain.widget()->layout()->count(), 2);
}

TEST_F(SideBar, clickingTheTitleFoldsOnlyAFoldableBox)
{
    for (const bool collapsible : {true, false}) {
        SCOPED_TRACE(collapsible);
        GSideBarBox* box = namedBox("a", collapsible);
        // No bar takes this box, so it is deleted here at the end of each round.
        std::unique_ptr<GSideBarBox> owner(box);
        box->show();
        GTextButton* text = box->title()->textButton();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        EXPECT_EQ(box->isExpanded(), !collapsible);
        EXPECT_EQ(box->contentWidget()->isVisible(), !collapsible);
    }
}

TEST_F(SideBar, titleGeometryForHeight30)
{
    const QPolygonF down = GExpandingTitle::trianglePoints(30, true);
    const QPolygonF right = GExpandingTitle::trianglePoints(30, false);
    // Both triangles have a base of 10, centred on 15, and a depth of 8.5: from 11.6667 down to
    // 20.1667, or from 12.5 across to 21. Points are compared by index, so the tip must come
    // second.
    const QPointF expectedDown[] = {{10, 11.6667}, {15, 20.1667}, {20, 11.6667}};
    const QPointF expectedRight[] = {{12.5, 10}, {21, 15}, {12.5, 20}};
    ASSERT_EQ(down.size(), 3);
    ASSERT_EQ(right.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(down[i].x(), expectedDown[i].x(), 0.001);
        EXPECT_NEAR(down[i].y(), expectedDown[i].y(), 0.001);
        EXPECT_NEAR(right[i].x(), expectedRight[i].x(), 0.001);
        EXPECT_NEAR(right[i].y(), expectedRight[i].y(), 0.001);
    }
    EXPECT_EQ(GExpandingTitle::textIndent(30, 10, true), 18);
    EXPECT_EQ(GExpandingTitle::textIndent(30, 10, false), 0);
}

TEST_F(SideBar, bottomLineLandsOnTheLastDevicePixelRow)
{
    const QRect r(0, 0, 100, 30);
    // QRect::right() is 99 for a width of 100. At ratio 2 a device row is half a unit high, so the
    // last one starts at 29.5 instead of 29.
    EXPECT_EQ(GExpandingTitle::bottomLine(r, 1.0), QLineF(0, 29, 99, 29));
    EXPECT_EQ(GExpandingTitle::bottomLine(r, 2.0), QLineF(0, 29.5, 99, 29.5));
}

TEST_F(SideBar, linkButtonLooksUnderMouseAndFocusInBothSchemes)
{
    struct Case
    {
        bool dark;
        bool underMouse;
        bool focus;
        int darkerFactor;
        bool underlined;
    };
    // QColor::darker() darkens above 100 and lightens below it, so hovering darkens the link by
    // 140 in the light scheme and lightens it by 70 in the dark one. Focus alone underlines but
    // keeps the colour at 100.
    const Case cases[] = {
        {false, true, false, 140, true},
        {true, true, false, 70, true},
        {false, false, true, 100, true},
        {true, false, false, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dark << c.underMouse << c.focus);
        switchScheme(c.dark);
        QWidget window;
        auto* button = new GTextButton("Create", &window);
        auto* other = new QLabel(&window);
        // A label takes no focus by default. It needs a policy here so that it can hold the focus
        // in the cases where the button must not.
        other->setFocusPolicy(Qt::StrongFocus);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setLinkStyle();
        window.show();
        QApplication::setActiveWindow(&window);
        (c.focus ? static_cast<QWidget*>(button) : other)->setFocus();
        button->setAttribute(Qt::WA_UnderMouse, c.underMouse);
        const QColor link = button->palette().color(QPalette::Link);
        EXPECT_EQ(button->textColor(), link.darker(c.darkerFactor));
        EXPECT_EQ(button->isUnderlined(), c.underlined);
    }
    // Without setLinkStyle() hovering changes neither the colour nor the underline.
    GTextButton plain("Plain", nullptr);
    plain.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(plain.textColor(), plain.palette().color(QPalette::Text));
    EXPECT_FALSE(plain.isUnderlined());
}

} // namespace
