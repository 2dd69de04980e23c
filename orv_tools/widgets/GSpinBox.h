#pragma once

#include "GPropertyWidget.h"
#include "GValidationState.h"

#include <QSpinBox>

class GPopupIcon;

// An integer spin box that refuses decimal separators, shows validation states through a
// small icon inside the field (red text for an error) and never takes the wheel, so the
// wheel scrolls the surrounding panel.
class GSpinBox : public QSpinBox, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GSpinBox(QWidget* parent);

    QSize sizeHint() const override;
    GPopupIcon* popupIcon() const { return m_popupIcon; }
    bool isValid() const { return m_valid; }

public slots:
    void setError(const GValidationStateList& list = GValidationStateList());

protected:
    QValidator::State validate(QString& text, int& position) const override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeIcon();
    void updateTextMargins();

    GPopupIcon* m_popupIcon;
    bool m_valid = true;
};
