#include "ApplicationLook.h"

#include <StyleSheets.h>
#include <Theme.h>

#include <QApplication>

QFont smallApplicationFont;

namespace {

// The two message panels share their frame; only the two cell backgrounds differ.
QString messagePanelStyleSheet(const char* iconBackground, const char* textBackground)
{
    return QStringLiteral("QWidget { border-style: solid; border-color: gray; padding: 10px }"
                          "#icon { border-width: 1 0 1 1; background: %1 }"
                          "#text { border-width: 1 1 1 0; background: %2 }")
        .arg(QLatin1String(iconBackground), QLatin1String(textBackground));
}

} // namespace

void setUpApplicationTheme(QApplication* application)
{
    installTheme(application, applicationStyleSheet);
    smallApplicationFont = QApplication::font();
    smallApplicationFont.setPointSizeF(smallApplicationFont.pointSizeF() * 0.8);
}

QString applicationStyleSheet()
{
    return applicationBaseStyleSheet()
        + QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); }");
}

QString panelTitleStyleSheet()
{
    return QStringLiteral("background: %1; padding:4px; border: solid %2; border-width: 0px 0px 1px 0px")
        .arg(themeShadeMedium, themeBorderColor);
}

QString errorPanelStyleSheet()
{
    return themeIsDark ? messagePanelStyleSheet("#834747", "#6c3a3a") : messagePanelStyleSheet("#eccdcd", "#f8e2e2");
}

QString infoPanelStyleSheet()
{
    return themeIsDark ? messagePanelStyleSheet("#478fb3", "#3d7999") : messagePanelStyleSheet("#bddfef", "#daedf6");
}

QString roundedFrameStyleSheet()
{
    return QStringLiteral(".QFrame { background: %1; border-radius: 4px }").arg(themeShadeMedium);
}

QString toolButtonStyleSheet()
{
    return QStringLiteral("QToolButton { border: none solid palette(shadow);  border-radius: 6px }"
                          "QToolButton:pressed { background:palette(mid) }"
                          "QToolButton:checked { background:palette(dark) }");
}
