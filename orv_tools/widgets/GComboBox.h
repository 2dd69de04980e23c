#pragma once

#include "GValidationState.h"

#include <QComboBox>
#include <QPalette>

class GPopupIcon;

// A combo box that validates its text on every change, colours it red while any state is
// shown (ignored ones included), lists the states through an icon at the right end and
// notifies the value only when there is no error. The multi state stands for several
// differing values: empty text, a placeholder, no states; any edit ends it. The wheel is
// never taken, so it scrolls the surrounding panel.
class GComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit GComboBox(QWidget* parent);

    void setError(const GValidationStateList& states);
    // A null text clears; any other text, an empty one included, becomes one error.
    void setError(const QString& message);
    void setValidationResult(const GValidationStateList& states);
    bool isValid() const { return m_valid; }
    bool isMulti() const { return m_multi; }
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow);
    void setNotificationsSuppressed(bool suppressed);
    GPopupIcon* popupIcon() const { return m_popupIcon; }

signals:
    void valueChanged();

public slots:
    virtual void indexChanged(int index);
    void reValidate();
    void setMultiState(bool isMulti, const QString& placeholderText = QString());

protected slots:
    void textEdited(const QString& string);
    void validateAndNotify(const QString& string);
    virtual void doValidate(const QString& text);

protected:
    virtual GValidationStateList validate(const QString& text);
    virtual void notifyValueChanged();

    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Emits the value when the last validation found no error and notifications are on.
    void notifyIfValid();

private:
    void refreshValidationDisplay();
    void updateTextMargins();
    void positionIcon();

    bool m_valid = true;
    bool m_multi = false;
    bool m_notificationsSuppressed = false;
    bool m_allowEmpty = false;
    bool m_clearing = false;
    GPopupIcon* m_popupIcon;
    QPalette m_normalPalette;
    QPalette m_invalidPalette;
    GValidationStateList m_externalStates;
    GValidationStateList m_validationStates;
};
