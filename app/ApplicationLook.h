#pragma once

#include <QFont>
#include <QString>

class QApplication;

// The application's look on top of the framework theme. The generators read the theme
// colours each time they run: hand the function itself to setThemedStyleSheet, never its
// text, so that a switch between dark and light regenerates the sheet.

// Installs the theme with applicationStyleSheet and computes smallApplicationFont; once,
// while the application object is being constructed.
void setUpApplicationTheme(QApplication* application);

QString applicationStyleSheet();
QString panelTitleStyleSheet();
QString errorPanelStyleSheet();
QString infoPanelStyleSheet();
QString roundedFrameStyleSheet();
QString toolButtonStyleSheet();

// The application font at 0.8 of its point size; valid after setUpApplicationTheme.
extern QFont smallApplicationFont;
