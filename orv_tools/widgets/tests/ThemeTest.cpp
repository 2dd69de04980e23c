/*
 * Checks the dark palette, the shades derived from the window colour, and the regeneration of
 * style sheets when the scheme flips. Most tests follow one path: installTheme stores the
 * generator of the application sheet, switchScheme flips the scheme, and then the palette, the
 * theme globals and the registered widget sheets must match it. The small generators below read
 * the globals when called, so their text shows which scheme they ran in. This state is shared by
 * the process, so tests that change the palette or the environment put it back themselves. The
 * last test destroys the application object and does so in child processes.
 */
#include "ColorScheme.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using Theme = WidgetTest;

// Holds a lower-case hex colour, which is what makes setThemedStyleSheet register a widget, and a
// different one per scheme, so the text shows whether it was regenerated.
QString redSheet()
{
    return QStringLiteral("QLabel { color: #%1; }").arg(themeIsDark ? QStringLiteral("aa0000") : QStringLiteral("bb0000"));
}

// The text is the same in both schemes, since Qt resolves palette(dark) from the widget's palette.
// Such a sheet needs no regeneration after a flip.
QString paletteOnlySheet()
{
    return QStringLiteral("QLabel { border: 1px solid palette(dark); }");
}

QString applicationSheet()
{
    return QStringLiteral("QToolTip { border: 1px solid %1; }").arg(themeBorderColor);
}

TEST_F(Theme, darkPaletteSetsEveryListedRole)
{
    const QPalette palette = darkPalette();
    struct Case { QPalette::ColorRole role; QColor color; };
    const Case cases[] = {
        {QPalette::Window, QColor(50, 50, 50)},     {QPalette::WindowText, Qt::white},
        {QPalette::Base, QColor(20, 20, 20)},       {QPalette::AlternateBase, QColor(60, 60, 60)},
        {QPalette::ToolTipBase, QColor(20, 20, 20)}, {QPalette::ToolTipText, QColor(200, 200, 200)},
        {QPalette::Light, QColor(34, 34, 34)},      {QPalette::Midlight, QColor(49, 49, 49)},
        {QPalette::Button, QColor(64, 64, 64)},     {QPalette::Mid, QColor(89, 89, 89)},
        {QPalette::Dark, QColor(114, 114, 114)},    {QPalette::Shadow, QColor(200, 200, 200)},
        {QPalette::Link, QColor(42, 130, 218)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(palette.color(QPalette::Active, c.role), c.color) << c.role;
        EXPECT_EQ(palette.color(QPalette::Inactive, c.role), c.color) << c.role;
    }
    // Disabled text has a grey of its own and is checked apart from the loop, which covers only
    // the active and inactive groups.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(127, 127, 127));
}

TEST_F(Theme, highlightedTextFollowsTheLuminanceOfTheHighlight)
{
    struct Case { QColor highlight; QColor expected; };
    // The choice depends on luminance and not on the largest channel: pure green and pure red both
    // have a channel at 255, yet green gets black text and red gets white.
    const Case cases[] = {
        {Qt::white, Qt::black},
        {Qt::black, Qt::white},
        {QColor(0, 255, 0), Qt::black},   // green alone weighs 0.7152
        {QColor(255, 0, 0), Qt::white},   // red alone weighs 0.2126
    };
    const QPalette original = QApplication::palette();
    for (const Case& c : cases) {
        // darkPalette() takes no argument and picks the highlight up from the application's
        // palette, so each case has to be set there first. The original palette is restored after
        // the loop.
        QPalette palette = original;
        palette.setColor(QPalette::Highlight, c.highlight);
        QApplication::setPalette(palette);
        EXPECT_EQ(darkPalette().color(QPalette::HighlightedText), c.expected) << c.highlight.name().toStdString();
    }
    QApplication::setPalette(original);
}

TEST_F(Theme, shadesAreLighterInDarkModeAndDarkerInLightMode)
{
    // Here the scheme is dark before the theme is installed, so the installation itself must
    // produce the dark shades, without a flip to trigger them.
    switchScheme(true);
    installTheme(qApp, applicationSheet);
    // The window colour 50 lightened by 10000/80, 10000/70, 10000/50 and 10000/40 percent.
    EXPECT_EQ(themeShadeLight, "#3e3e3e");
    EXPECT_EQ(themeShadeMedium, "#474747");
    EXPECT_EQ(themeShadeStrong, "#646464");
    EXPECT_EQ(themeBorderColor, "#7d7d7d");

    switchScheme(false);
    // The light window colour comes from the desktop and is not fixed, so only the order is
    // checked. Neighbouring shades may be equal, but the border must be strictly darker than the
    // window.
    const int window = themeWindowColor.value();
    const QStringList shades = {themeShadeLight, themeShadeMedium, themeShadeStrong, themeBorderColor};
    int previous = window;
    for (const QString& shade : shades) {
        const int value = QColor(shade).value();
        EXPECT_LE(value, previous) << shade.toStdString();
        previous = value;
    }
    EXPECT_LT(QColor(themeBorderColor).value(), window);
}

TEST_F(Theme, lightModeChangesOnlyTheToolTipBase)
{
    const QPalette before = QApplication::palette();
    installTheme(qApp, applicationSheet);
    const QPalette after = QApplication::palette();
    EXPECT_EQ(after.color(QPalette::ToolTipBase), after.color(QPalette::Base));
    // Runs over Qt's own range of roles instead of a list kept here, so a role that Qt adds later
    // is covered as well.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::ToolTipBase) {
            EXPECT_EQ(after.color(QPalette::ColorRole(role)), before.color(QPalette::ColorRole(role))) << role;
        }
    }
    EXPECT_FALSE(themeIsDark);
}

TEST_F(Theme, registrationFollowsTheSheetAndTheFlag)
{
    // Four ways to set a sheet: with a hex colour, with palette colours only, with palette colours
    // and the flag that forces registration, and with a hex sheet followed by a palette sheet on
    // the same widget. Only the second ends up unregistered.
    QLabel hex, paletteOnly, forced, both;
    setThemedStyleSheet(&hex, redSheet);
    setThemedStyleSheet(&paletteOnly, paletteOnlySheet);
    setThemedStyleSheet(&forced, paletteOnlySheet, true);
    setThemedStyleSheet(&both, redSheet);
    setThemedStyleSheet(&both, paletteOnlySheet);
    EXPECT_TRUE(themedStyleSheets().contains(&hex));
    EXPECT_FALSE(themedStyleSheets().contains(&paletteOnly));
    EXPECT_EQ(paletteOnly.styleSheet(), paletteOnlySheet());
    EXPECT_TRUE(themedStyleSheets().contains(&forced));
    // The earlier hex entry stays, so the next flip brings its sheet back.
    EXPECT_EQ(both.styleSheet(), paletteOnlySheet());
    installTheme(qApp, applicationSheet);
    switchScheme(true);
    EXPECT_EQ(both.styleSheet(), "QLabel { color: #aa0000; }");
    EXPECT_TRUE(clearThemedStyleSheet(&both));
    // The first call removed the entry and emptied the sheet; the false result of the second says
    // that there was nothing left to remove.
    EXPECT_FALSE(clearThemedStyleSheet(&both));
    EXPECT_TRUE(both.styleSheet().isEmpty());
}

// Hex colours are recognised in lower case only. A generator that must follow the scheme has to
// write them that way or be registered with the flag.
TEST_F(Theme, upperCaseHexDoesNotRegister)
{
    QLabel label;
    setThemedStyleSheet(&label, [] { return QStringLiteral("QLabel { color: #FFAA00; }"); });
    EXPECT_FALSE(themedStyleSheets().contains(&label));
}

// The offscreen desktop is light, as the desktop that showed menus dark on dark.
TEST_F(Theme, forcedDarkSchemeOnALightDesktopGivesReadableTexts)
{
    // The premise of the test: dark text means that the desktop palette is light. Without it the
    // checks below would prove nothing about forcing dark against the desktop.
    ASSERT_LT(QApplication::palette().color(QPalette::Text).lightness(), 128);
    installTheme(qApp, applicationSheet);
    switchScheme(true);
    const QPalette palette = QApplication::palette();
    // WCAG contrast ratio of two colours.
    const auto contrast = [](const QColor& a, const QColor& b) {
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        // Lies between 1 for equal colours and 21 for black on white, (1 + 0.05) / (0 + 0.05).
        // Taking max and min makes the order of the arguments irrelevant.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    struct Case { QPalette::ColorRole text; QPalette::ColorRole background; };
    // Text and ButtonText are missing from the role list of the palette test above, so these pairs
    // are where they get checked.
    const Case cases[] = {{QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base},
                          {QPalette::ButtonText, QPalette::Button}, {QPalette::Text, QPalette::Window},
                          {QPalette::ToolTipText, QPalette::ToolTipBase}};
    // 4.5 is the WCAG AA minimum for normal text. Disabled text is meant to look faint, so it only
    // has to be lighter than its background.
    for (const Case& c : cases) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_GE(contrast(palette.color(group, c.text), palette.color(group, c.background)), 4.5)
                << c.text << " on " << c.background << " group " << group;
        EXPECT_GT(palette.color(QPalette::Disabled, c.text).lightness(), palette.color(QPalette::Disabled, c.background).lightness())
            << c.text;
    }
}

TEST_F(Theme, flipAndFlipBackRegenerateSheetsAndPalette)
{
    const QColor lightWindow = QApplication::palette().color(QPalette::Window);
    installTheme(qApp, applicationSheet);
    QLabel label;
    setThemedStyleSheet(&label, redSheet);
    // Read after the installation, so the last check compares two sheets made by the generator in
    // the light scheme.
    const QString lightApplicationSheet = qApp->styleSheet();

    switchScheme(true);
    EXPECT_TRUE(themeIsDark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(50, 50, 50));
    EXPECT_EQ(label.styleSheet(), "QLabel { color: #aa0000; }");
    EXPECT_EQ(qApp->styleSheet(), "QToolTip { border: 1px solid #7d7d7d; }");

    switchScheme(false);
    EXPECT_FALSE(themeIsDark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightWindow);
    EXPECT_EQ(QApplication::palette().color(QPalette::ToolTipBase), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(label.styleSheet(), "QLabel { color: #bb0000; }");
    EXPECT_EQ(qApp->styleSheet(), lightApplicationSheet);
}

TEST_F(Theme, paletteChangeWithoutFlipRegeneratesNothing)
{
    installTheme(qApp, applicationSheet);
    QLabel label;
    setThemedStyleSheet(&label, redSheet);
    // A marker put in past the theme code. If reapplyTheme() regenerated sheets without a flip,
    // the text of redSheet would replace it.
    label.setStyleSheet("QLabel { }");
    reapplyTheme();
    EXPECT_EQ(label.styleSheet(), "QLabel { }");
}

TEST_F(Theme, deletedWidgetIsDroppedAtTheNextFlip)
{
    installTheme(qApp, applicationSheet);
    auto label = std::make_unique<QLabel>();
    QLabel* address = label.get();
    setThemedStyleSheet(address, redSheet);
    // Deleting the widget leaves its entry behind until the next flip. From here on the address
    // serves only as a key and must not be dereferenced.
    label.reset();
    EXPECT_TRUE(themedStyleSheets().contains(address));
    switchScheme(true);
    EXPECT_FALSE(themedStyleSheets().contains(address));
}

TEST_F(Theme, secondInstallIsIgnored)
{
    installTheme(qApp, applicationSheet);
    installTheme(qApp, [] { return QStringLiteral("QLabel { }"); });
    EXPECT_EQ(qApp->styleSheet(), applicationSheet());
}

TEST_F(Theme, environmentChoosesTheSchemeWhenNothingIsForced)
{
    // A forced scheme would hide the environment variable, so the forcing is lifted first.
    ColorScheme::instance()->setForced(std::nullopt);
    qputenv("ORV_COLOR_SCHEME", "dark");
    EXPECT_TRUE(isDarkMode());
    qputenv("ORV_COLOR_SCHEME", "light");
    EXPECT_FALSE(isDarkMode());
    qunsetenv("ORV_COLOR_SCHEME");
}

TEST_F(Theme, themeChangeEventFiresTheNotifierOncePerFlip)
{
    ColorScheme::instance()->setForced(std::nullopt);
    qputenv("ORV_COLOR_SCHEME", "light");
    int flips = 0;
    const auto connection = QObject::connect(ColorScheme::instance(), &ColorScheme::changed, [&] { ++flips; });
    QEvent event(QEvent::ThemeChange);
    QCoreApplication::sendEvent(qApp, &event);
    // The first event arrives while the scheme is light already, so it must not count as a change.
    EXPECT_EQ(flips, 0);
    qputenv("ORV_COLOR_SCHEME", "dark");
    QCoreApplication::sendEvent(qApp, &event);
    // The second event finds the scheme dark already, so the two events together raise the count
    // only to 1.
    QCoreApplication::sendEvent(qApp, &event);
    EXPECT_EQ(flips, 1);
    // The lambda refers to the local flips, while ColorScheme lives on after the test. Left
    // connected, the next change would write to a variable that is gone.
    QObject::disconnect(connection);
    qunsetenv("ORV_COLOR_SCHEME");
}

// In a child process, since the scheme and the application object go for good: the scheme is
// the application's child and goes with it; nothing may reach it afterwards.
TEST_F(Theme, theSchemeGoesWithItsApplicationObject)
{
    // In this style the child starts the executable afresh and runs the test up to the statement,
    // instead of continuing from a fork that would hold only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the application object still there, instance() must return a usable object after the
    // old one was deleted. _Exit ends the child at once, without static destructors, and turns the
    // result into the exit code.
    EXPECT_EXIT(
        {
            delete ColorScheme::instance();
            ColorScheme* again = ColorScheme::instance();
            again->setForced(true);
            std::_Exit(again && isDarkMode() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Calling the destructor destroys the application without freeing its memory, whoever owns
    // that. Afterwards instance() must be null, and isDarkMode() must still answer from the
    // environment variable, which is set only in the child.
    EXPECT_EXIT(
        {
            qputenv("ORV_COLOR_SCHEME", "dark");
            QCoreApplication::instance()->~QCoreApplication();
            std::_Exit(!ColorScheme::instance() && isDarkMode() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
