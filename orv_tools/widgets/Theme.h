#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QApplication;

// The dark and light appearance of the whole application. GUI thread only.
//
// The shade texts are QColor::name() ("#" and six lower-case hex digits) of the palette's
// window colour made darker (light mode) or lighter (dark mode), so the border is always the
// strongest contrast. Only updateThemeColors writes them; generators and paint code read
// them each time they run, so they follow a flip.

struct ThemedStyleSheetEntry
{
    QPointer<QWidget> widgetPointer;
    std::function<QString()> generator;
};

extern bool themeInstalled;
extern bool themeIsDark;
extern QColor themeWindowColor;
extern QString themeShadeLight;
extern QString themeShadeMedium;
extern QString themeShadeStrong;
extern QString themeBorderColor;

// Light (34) is darker than Dark (114) in this palette: the style sheets draw borders with
// palette(dark) and hover backgrounds with palette(light) and rely on that order.
QPalette darkPalette();

// Only the first call has an effect. The colour-scheme notifier and, when the application
// is a GApplication, its palette-change signal are connected to reapplyTheme here.
void installTheme(QApplication* application, const std::function<QString()>& generator);
void updateThemeColors();
// Does nothing unless the scheme flipped since the last update; then installs the palette of
// the new scheme and regenerates the application's sheet and every registered live widget's.
void reapplyTheme();

// Registers the widget for regeneration when `always` is set or the sheet holds a
// lower-case hex colour; otherwise an earlier entry of the widget stays.
void setThemedStyleSheet(QWidget* widget, const std::function<QString()>& generator, bool always = false);
bool clearThemedStyleSheet(QWidget* widget);

// Tests only: the registry as it stands, and a return to the state before installTheme.
const QHash<QWidget*, ThemedStyleSheetEntry>& themedStyleSheets();
void resetThemeForTests();
