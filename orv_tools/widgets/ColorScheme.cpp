#include "ColorScheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

namespace {

bool platformIsDark()
{
    const QByteArray requested = qgetenv("ORV_COLOR_SCHEME").trimmed().toLower();
    if (requested == "dark")
        return true;
    if (requested == "light")
        return false;
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    const QPalette* palette = theme ? theme->palette(QPlatformTheme::SystemPalette) : nullptr;
    if (!palette)
        return false;
    return palette->color(QPalette::Window).lightness() < palette->color(QPalette::WindowText).lightness();
}

} // namespace

ColorScheme* ColorScheme::instance()
{
    static QPointer<ColorScheme> scheme;
    if (!scheme && QCoreApplication::instance())
        scheme = new ColorScheme;
    return scheme;
}

ColorScheme::ColorScheme()
{
    m_lastDark = isDark();
    // The application object outlives every widget; the scheme is parented to it so that
    // it is gone before Qt's statics are.
    setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(this);
}

bool ColorScheme::isDark() const
{
    return m_forced ? *m_forced : platformIsDark();
}

void ColorScheme::setForced(std::optional<bool> dark)
{
    m_forced = dark;
    recheck();
}

bool ColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    // Filters on the application see the event of every window; the check is cheap.
    if (event->type() == QEvent::ThemeChange)
        recheck();
    return QObject::eventFilter(watched, event);
}

void ColorScheme::recheck()
{
    const bool dark = isDark();
    if (dark == m_lastDark)
        return;
    m_lastDark = dark;
    emit changed();
}

bool isDarkMode()
{
    const ColorScheme* scheme = ColorScheme::instance();
    return scheme ? scheme->isDark() : platformIsDark();
}
