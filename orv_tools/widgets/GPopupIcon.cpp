/*
 * Shows the most severe of a widget's validation states as an icon and opens a popup with the
 * details while the pointer is over it. Every new set of states passes through
 * setValidationStates, which drops ignored ones, picks the icon and discards the popup. Entering
 * the icon opens the popup; leaving the icon or the popup starts one shared timer, and entering
 * either again stops it.
 */
#include "GPopupIcon.h"

#include "GPopupIconValidationBox.h"
#include "GSvgIconEngine.h"
#include "GValidatingPopup.h"

#include <QEvent>

GPopupIcon::GPopupIcon(QWidget* parent) : GIconWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &GPopupIcon::hideNow);
}

void GPopupIcon::setValidationStates(const GValidationStateList& states)
{
    GValidationStateList kept;
    for (const GValidationState& state : states) {
        if (!state.isIgnored())
            kept.append(state);
    }
    m_states = kept;
    const int level = highestLevel();
    if (level >= GValidationState::InfoLevel && level <= GValidationState::ErrorLevel) {
        const QIcon icon = svgIcon(GPopupIconValidationBox::levelIconPath(level));
        setIcon(icon);
        const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty())
            setFixedSize(sizes.constFirst());
    }
    // An open popup still lists the old states; a new one is made when the pointer next enters.
    discardPopup();
    setVisible(!m_states.isEmpty());
    raise();
}

int GPopupIcon::highestLevel() const
{
    int level = 0;
    for (const GValidationState& state : m_states)
        level = std::max(level, state.level());
    return level;
}

void GPopupIcon::showPopup()
{
    if (m_popup)
        return;
    m_popup = new GValidatingPopup(this);
    connect(m_popup, &GValidatingPopup::enterWidget, this, &GPopupIcon::disableTimeout);
    connect(m_popup, &GValidatingPopup::leaveWidget, this, &GPopupIcon::hideWithTimeout);
    // Connected before the signal below, so the ignored states are gone before listeners validate
    // again.
    connect(m_popup, &GValidatingPopup::revalidate, this, &GPopupIcon::refilterValidationList);
    connect(m_popup, &GValidatingPopup::revalidate, this, &GPopupIcon::revalidate);
    m_popup->setValidationStates(m_states);
    m_popup->showAt(mapToGlobal(QPoint(0, 0)), size());
}

void GPopupIcon::setError(const QString& message)
{
    // An empty message removes the states and thereby hides the icon.
    setValidationStates(message.isEmpty() ? GValidationStateList() : errorList(message));
}

void GPopupIcon::setInformation(const QString& id, const QString& message)
{
    setValidationStates(informationList(id, message));
}

void GPopupIcon::setWarning(const QString& id, const QString& message)
{
    setValidationStates(warningList(id, message));
}

void GPopupIcon::disableTimeout()
{
    m_hideTimer.stop();
}

void GPopupIcon::hideNow()
{
    discardPopup();
}

bool GPopupIcon::event(QEvent* event)
{
    // Swallows the tool tip request, so no tip appears beside the popup.
    if (event->type() == QEvent::ToolTip) {
        event->accept();
        return true;
    }
    return GIconWidget::event(event);
}

void GPopupIcon::hideWithTimeout()
{
    // With buttons to reach, the pointer has 400 ms to get from the icon to the popup; otherwise
    // the popup goes at the next event-loop turn.
    m_hideTimer.start(hasUnignoredButtons(m_states) ? 400 : 0);
}

void GPopupIcon::refilterValidationList()
{
    // The argument is the member itself, which is why setValidationStates filters into a separate
    // list before assigning.
    setValidationStates(m_states);
}

void GPopupIcon::enterEvent(QEnterEvent* event)
{
    GIconWidget::enterEvent(event);
    if (isVisible() && !m_states.isEmpty())
        showPopup();
    m_hideTimer.stop();
}

void GPopupIcon::leaveEvent(QEvent* event)
{
    GIconWidget::leaveEvent(event);
    hideWithTimeout();
}

void GPopupIcon::discardPopup()
{
    if (!m_popup)
        return;
    GValidatingPopup* popup = m_popup;
    // Cleared before hide(), so anything that calls back during hiding finds no popup.
    m_popup = nullptr;
    popup->hide();
    // The popup's own revalidate signal can lead here, so it must outlive the call and is deleted
    // later by the event loop.
    popup->deleteLater();
}
