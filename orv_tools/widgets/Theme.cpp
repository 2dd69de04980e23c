/*
 * Keeps the application's palette and style sheets in step with the dark or light scheme.
 * installTheme does the first setup and connects the change signals to reapplyTheme, which repeats
 * the work when isDarkMode no longer agrees with themeIsDark. Both follow one order: the palette,
 * then the shades computed from its window colour, then the sheets that read the shades. Widgets
 * join through setThemedStyleSheet and leave through clearThemedStyleSheet or, once destroyed, at
 * the next flip.
 */
#include "Theme.h"

#include "ColorScheme.h"
#include "GApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

bool themeInstalled = false;
bool themeIsDark = false;
QColor themeWindowColor;
QString themeShadeLight;
QString themeShadeMedium;
QString themeShadeStrong;
QString themeBorderColor;

namespace {

std::function<QString()> applicationStyleSheetGenerator;
// The key is a bare address for lookup and may dangle after its widget is destroyed. Ask the
// entry's QPointer before touching the widget.
QHash<QWidget*, ThemedStyleSheetEntry> registry;
// Both connections are kept so that resetThemeForTests can cut them.
QMetaObject::Connection schemeConnection;
QMetaObject::Connection paletteConnection;

// The desktop's palette, not the one we installed: switching back to light must not start
// from the dark palette.
QPalette systemPalette()
{
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    if (const QPalette* palette = theme ? theme->palette(QPlatformTheme::SystemPalette) : nullptr)
        return *palette;
    return QApplication::style()->standardPalette();
}

QPalette lightPalette()
{
    QPalette palette = systemPalette();
    // The application's sheet paints tool tips with palette(tooltip-base), so this gives them the
    // background of input fields.
    palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
    return palette;
}

void installPalette(bool dark)
{
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
}

} // namespace

QPalette darkPalette()
{
    // Starts from the application's current palette. Roles not set below, such as Highlight, keep
    // its colours, which is why the later steps test them.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(50, 50, 50));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(QColor(127, 127, 127), Qt::SolidPattern));
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    palette.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
    palette.setColor(QPalette::ToolTipText, QColor(200, 200, 200));
    palette.setColor(QPalette::Light, QColor(34, 34, 34));
    palette.setColor(QPalette::Midlight, QColor(49, 49, 49));
    palette.setColor(QPalette::Button, QColor(64, 64, 64));
    palette.setColor(QPalette::Mid, QColor(89, 89, 89));
    palette.setColor(QPalette::Dark, QColor(114, 114, 114));
    palette.setColor(QPalette::Shadow, QColor(200, 200, 200));
    // The weights follow how bright the eye sees each channel. A pure yellow highlight gives
    // 0.2126 + 0.7152 = 0.9278 and black text; pure blue gives 0.0722 and white text.
    const QColor highlight = palette.color(QPalette::Highlight);
    const float luminance = float(0.2126 * highlight.redF() + 0.7152 * highlight.greenF() + 0.0722 * highlight.blueF());
    palette.setColor(QPalette::HighlightedText, luminance > 0.5f ? Qt::black : Qt::white);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    // The desktop's text colours suit a dark desktop only; under a dark scheme forced on a
    // light desktop they would be dark on dark.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
        // The window's lightness is 50, so a text colour below 150 is replaced, together with its
        // disabled variant.
        if (palette.color(role).lightness() < palette.color(QPalette::Window).lightness() + 100) {
            palette.setColor(role, Qt::white);
            palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
        }
    }
    if (palette.color(QPalette::PlaceholderText).lightness() < 128)
        palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    return palette;
}

void installTheme(QApplication* application, const std::function<QString()>& generator)
{
    if (themeInstalled)
        return;
    themeInstalled = true;
    if (isDarkMode()) {
        QApplication::setPalette(darkPalette());
    } else {
        // No dark palette has been installed yet, so the application's own palette can serve as
        // the start here; later flips must go through systemPalette.
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
        QApplication::setPalette(palette);
    }
    updateThemeColors();
    // Stored before the signals are connected, because reapplyTheme leaves the application's sheet
    // alone while this is empty.
    applicationStyleSheetGenerator = generator;
    application->setStyleSheet(generator());
    schemeConnection = QObject::connect(ColorScheme::instance(), &ColorScheme::changed, application,
                                        [] { reapplyTheme(); }, Qt::DirectConnection);
    // Synchronous, so the theme follows while the palette change is being handled.
    if (auto* framework = qobject_cast<GApplication*>(application))
        paletteConnection = QObject::connect(framework, &GApplication::paletteChanged, framework,
                                             [] { reapplyTheme(); }, Qt::DirectConnection);
}

void updateThemeColors()
{
    themeIsDark = isDarkMode();
    themeWindowColor = QGuiApplication::palette().color(QPalette::Window);
    const bool dark = themeIsDark;
    // darker with a factor below 100 makes a colour lighter. For the border, a dark window of 50
    // at factor 40 becomes 125, #7d7d7d, and a light one of 240 at factor 150 becomes 160,
    // #a0a0a0.
    themeShadeLight = themeWindowColor.darker(dark ? 80 : 102).name();
    themeShadeMedium = themeWindowColor.darker(dark ? 70 : 105).name();
    themeShadeStrong = themeWindowColor.darker(dark ? 50 : 115).name();
    themeBorderColor = themeWindowColor.darker(dark ? 40 : 150).name();
}

void reapplyTheme()
{
    const bool dark = isDarkMode();
    if (dark == themeIsDark)
        return;
    // Marks the flip as handled first: setPalette sends a palette change that comes back
    // here and must find nothing to do.
    themeIsDark = dark;
    installPalette(dark);
    updateThemeColors();
    if (qApp && applicationStyleSheetGenerator) {
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(applicationStyleSheetGenerator());
    }
    // Walks a copy of the keys, since entries are removed in the loop and a generator or style
    // change may register or clear widgets. Each key is therefore looked up again.
    const QList<QWidget*> keys = registry.keys();
    for (QWidget* key : keys) {
        const auto it = registry.constFind(key);
        if (it == registry.constEnd())
            continue;
        if (it->widgetPointer) {
            // Copied so that the generator and pointer stay valid if the registry changes during
            // the call.
            const ThemedStyleSheetEntry entry = *it;
            entry.widgetPointer->setStyleSheet(entry.generator());
        } else {
            registry.remove(key);
        }
    }
}

void setThemedStyleSheet(QWidget* widget, const std::function<QString()>& generator, bool always)
{
    // Shade texts match because QColor::name writes lower case. A sheet with only palette() or
    // rgba() colours does not match and needs always.
    static const QRegularExpression colorPattern(QStringLiteral("#[0-9a-f]"));
    const QString sheet = generator();
    widget->setStyleSheet(sheet);
    if (always || colorPattern.match(sheet).hasMatch())
        registry.insert(widget, ThemedStyleSheetEntry{QPointer<QWidget>(widget), generator});
}

// Empties the sheet in either case; the result tells whether the widget was registered.
bool clearThemedStyleSheet(QWidget* widget)
{
    widget->setStyleSheet(QString());
    return registry.remove(widget) > 0;
}

const QHash<QWidget*, ThemedStyleSheetEntry>& themedStyleSheets()
{
    return registry;
}

void resetThemeForTests()
{
    // Cut before the palette is reset below: the palette change could otherwise reach
    // reapplyTheme, which on a dark desktop would see a flip and install the dark palette again.
    QObject::disconnect(schemeConnection);
    QObject::disconnect(paletteConnection);
    registry.clear();
    applicationStyleSheetGenerator = nullptr;
    themeInstalled = false;
    themeIsDark = false;
    if (qApp) {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(systemPalette());
    }
}
