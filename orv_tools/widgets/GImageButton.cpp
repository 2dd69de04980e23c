/*
 * Configures a tool button as a bare icon whose background appears only on hover, in the palette's
 * light colour.
 */
#include "GImageButton.h"

GImageButton::GImageButton(const QIcon& icon, QWidget* parent) : QToolButton(parent)
{
    setIcon(icon);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                 "QToolButton:hover { background-color: palette(light) }"));
}
