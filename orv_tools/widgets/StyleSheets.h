#pragma once

#include <QList>
#include <QString>

// The framework's style sheets, one generator each. Every generator reads the theme state
// when it is called, so calling it again after a flip gives the sheet of the new scheme;
// hand the generator itself to setThemedStyleSheet rather than its text.

QString applicationBaseStyleSheet();
QString textEditStyleSheet();
// Indexed by help-item type: 0 information, 1 warning, 2 error.
QList<QString> helpBoxBackgroundColors();
QString helpBoxLinkColor();
// level must be 0, 1 or 2.
QString helpBoxStyleSheet(int level);
QString invalidLineEditStyleSheet();
QString splitterStyleSheet();
QString borderlessScrollAreaStyleSheet();
QString scrollAreaStyleSheet();
QString comboBoxPopupStyleSheet();
QString statusBarStyleSheet();
QString flatButtonStyleSheet();
// The hover rule comes first, so a pressed or checked button keeps its background on hover.
QString flatHoverButtonStyleSheet();
QString toolBarStyleSheet();
