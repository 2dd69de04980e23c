/*
 * Defers exec() through a zero timer that dies with the button.
 */
#include "GValidateButton.h"

#include <QTimer>

GValidateButton::GValidateButton(const QString& text) : m_text(text) {}

void GValidateButton::triggerExecution()
{
    QTimer::singleShot(0, this, &GValidateButton::exec);
}
