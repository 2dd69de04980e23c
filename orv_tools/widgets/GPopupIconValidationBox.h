#pragma once

#include "GValidationState.h"

#include <QWidget>

class GLinkDispatcher;

// One message row of the validation pop-up: level icon, text, and the state's action
// buttons at the right end below the text.
class GPopupIconValidationBox : public QWidget
{
    Q_OBJECT
public:
    // popup: the pop-up the row sits in; it must emit revalidate() (a GValidatingPopup).
    GPopupIconValidationBox(const GValidationState& state, QWidget* popup);

    // Messages may quote outside text: their links open only by the dispatcher's rule (web,
    // mail and file links the application registered here); anything else is logged.
    static GLinkDispatcher* linkDispatcher();
    static QString levelIconPath(int level);

private slots:
    void linkActivated(const QString& url);

private:
    QWidget* m_popup;
};
