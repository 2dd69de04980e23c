#pragma once

#include "GBaseValidatingLineEdit.h"

class GPopupIcon;

// Shows the states through an icon inside the right edge and keeps the text out from under
// it while the icon can show. Validates again when the icon or the global ignore list asks.
class GValidatingLineEdit : public GBaseValidatingLineEdit
{
    Q_OBJECT
public:
    explicit GValidatingLineEdit(QWidget* parent);

    GPopupIcon* popupIcon() const { return m_popupIcon; }

public slots:
    void toggleIcon();

protected slots:
    void slotChanged(const QString& t) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTextMargins();
    void placeIcon();

    GPopupIcon* m_popupIcon;
};
