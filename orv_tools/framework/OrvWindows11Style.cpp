/*
 * Guards one flag on the viewports of scroll areas around the wrapped style's own work. After
 * polishing, a viewport without the remembered property gets one holding its current flag; before
 * unpolishing, a viewport still without it has its flag saved and set again afterwards. Other
 * widgets go straight to the wrapped style.
 */
#include "OrvWindows11Style.h"

#include <QAbstractScrollArea>
#include <QApplication>

const char* const OrvWindows11Style::originalAutoFillProperty = "_q_original_autofill_background";

namespace {
// The viewport of a scroll area that has no remembered flag yet; null otherwise.
QWidget* viewportWithoutProperty(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area || !area->viewport() || area->viewport()->property(OrvWindows11Style::originalAutoFillProperty).isValid())
        return nullptr;
    return area->viewport();
}
} // namespace

// Passing the name, not the style object, makes QProxyStyle create its own base style, so the
// application's current style is not taken over.
OrvWindows11Style::OrvWindows11Style() : QProxyStyle(QApplication::style()->name())
{
    setObjectName(QStringLiteral("orv windows11"));
}

void OrvWindows11Style::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (QWidget* viewport = viewportWithoutProperty(widget))
        viewport->setProperty(originalAutoFillProperty, viewport->autoFillBackground());
}

void OrvWindows11Style::unpolish(QWidget* widget)
{
    QWidget* viewport = viewportWithoutProperty(widget);
    if (!viewport) {
        QProxyStyle::unpolish(widget);
        return;
    }
    // The flag must be read before the base call, which may change it.
    const bool autoFill = viewport->autoFillBackground();
    QProxyStyle::unpolish(widget);
    viewport->setAutoFillBackground(autoFill);
}
