#pragma once

#include "GIconWidget.h"
#include "GValidatingPopup.h"
#include "GValidationState.h"

#include <QPointer>
#include <QTimer>

// The icon an input widget embeds to show its validation: the highest level among the
// messages not ignored, hidden when there is none. Hovering opens a pop-up listing every
// message; leaving the icon or the pop-up closes it after 400 ms when some message has
// buttons (time to reach them), at once otherwise. New states always close it.
class GPopupIcon : public GIconWidget
{
    Q_OBJECT
public:
    explicit GPopupIcon(QWidget* parent);

    void setValidationStates(const GValidationStateList& states);
    // 0 when no message is shown.
    int highestLevel() const;
    bool hasStates() const { return !m_states.isEmpty(); }
    const GValidationStateList& states() const { return m_states; }
    void showPopup();
    GValidatingPopup* popup() const { return m_popup; }

public slots:
    // An empty text clears.
    void setError(const QString& message);
    void setInformation(const QString& id, const QString& message);
    void setWarning(const QString& id, const QString& message);

signals:
    // A message's action changed something; the owning widget validates again.
    void revalidate();

protected slots:
    void disableTimeout();
    void hideNow();
    bool event(QEvent* event) override;
    void hideWithTimeout();
    void refilterValidationList();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Deferred: the pop-up may be emitting the signal that got us here.
    void discardPopup();

    QPointer<GValidatingPopup> m_popup;
    QTimer m_hideTimer;
    GValidationStateList m_states;
};
