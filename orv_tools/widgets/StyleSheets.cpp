/*
 * Generates style sheet texts whose colours come from palette() references, from theme shades put
 * in by arg, or from literals chosen by themeIsDark. Generators that insert a shade need
 * updateThemeColors to have run, because the shade texts are empty before that. The kind of colour
 * also decides what happens on a flip: setThemedStyleSheet registers a sheet by itself only when
 * it finds a # colour in the text.
 */
#include "StyleSheets.h"

#include "Theme.h"

QString applicationBaseStyleSheet()
{
    // Both markers are filled in one call: %1, the menu separator, takes the strong shade, and %2
    // takes the border colour in both places it occurs.
    return QStringLiteral(
               "QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px solid %2; }"
               "QMenu { background-color: palette(window); border: 1px solid palette(dark); padding: 3px 0px 3px 0px; }"
               "QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px 14px; border: none; }"
               "QMenu::item:selected { background-color: palette(highlight); color: palette(highlighted-text) }"
               "QMenu::icon { padding: 8px; }"
               "QMenu::separator { height: 0px; border-bottom: 1px solid %1; margin: 2px 3px 2px 3px; }"
               "QWidget[border-top=true] { border-top: 1px solid %2; }")
        .arg(themeShadeStrong, themeBorderColor);
}

QString textEditStyleSheet()
{
    return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }");
}

QList<QString> helpBoxBackgroundColors()
{
    if (themeIsDark)
        return {QStringLiteral("#3d7999"), QStringLiteral("#615200"), QStringLiteral("#993d3d")};
    return {QStringLiteral("#daedf6"), QStringLiteral("#fcf8e4"), QStringLiteral("#f2dede")};
}

QString helpBoxLinkColor()
{
    return themeIsDark ? QStringLiteral("#98c3ff") : QStringLiteral("#094fd1");
}

QString helpBoxStyleSheet(int level)
{
    // value returns an empty text for a level outside the list, which leaves the background
    // without a colour. In light mode level 1 gives #fcf8e4.
    return QStringLiteral("GHelpBox { background: %1; border-top: 1px solid %2 }")
        .arg(helpBoxBackgroundColors().value(level), themeBorderColor);
}

QString invalidLineEditStyleSheet()
{
    // These repeat the error colours of helpBoxBackgroundColors, so a change there has to be made
    // here too if the two are to match.
    return themeIsDark ? QStringLiteral("QLineEdit { background-color: #993d3d; }")
                       : QStringLiteral("QLineEdit { background-color: #f2dede; }");
}

QString splitterStyleSheet()
{
    return QStringLiteral("QSplitter { width: 2px; height: 2px }QSplitter::handle { background: %1; }").arg(themeBorderColor);
}

QString borderlessScrollAreaStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: none }");
}

QString scrollAreaStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
}

QString comboBoxPopupStyleSheet()
{
    return QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); }"
                          "QToolTip { padding: 4px; }");
}

QString statusBarStyleSheet()
{
    // The item rule removes the frame Qt draws around each widget in the bar, leaving just the
    // line along the top.
    return QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid %1; background: %2; }")
        .arg(themeBorderColor, themeShadeMedium);
}

QString flatButtonStyleSheet()
{
    // flatHoverButtonStyleSheet appends this text to its own rule, so a rule added here wins over
    // hover wherever both are equally specific.
    return QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }"
                          "QPushButton:pressed, QToolButton:pressed { background:palette(dark) }"
                          "QPushButton:checked, QToolButton:checked { background:palette(dark) }");
}

QString flatHoverButtonStyleSheet()
{
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }") + flatButtonStyleSheet();
}

QString toolBarStyleSheet()
{
    const bool dark = themeIsDark;
    // Translucent white or black tints whatever lies behind the button, growing stronger from
    // hover to pressed to the checked border: 0.06, 0.11 and 0.16 in dark mode. The transparent
    // border reserves its pixel, so checking a button does not shift its content. With no # colour
    // in the text, setThemedStyleSheet registers this sheet only when told to with always.
    return QStringLiteral("QToolBar { border-bottom: none; }"
                          "QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px 1px 0px; border: 1px solid transparent; border-radius: 4px; }"
                          "QToolButton:hover { background-color: %1; }"
                          "QToolButton:pressed { background-color: %2; }"
                          "QToolButton:checked { background-color: %2; border-color: %3; }")
        .arg(dark ? QStringLiteral("rgba(255, 255, 255, 0.06)") : QStringLiteral("rgba(0, 0, 0, 0.04)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.11)") : QStringLiteral("rgba(0, 0, 0, 0.07)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.16)") : QStringLiteral("rgba(0, 0, 0, 0.13)"));
}
