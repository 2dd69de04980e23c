#pragma once

#include "GPluggableValidator.h"
#include "GPopupIcon.h"
#include "GPropertyWidget.h"

#include <QCheckBox>
#include <QPointer>

// A check box that checks its state with pluggable validators (0 unchecked, 1 partially
// checked, 2 checked) and shows the states with an icon beside it, 5 pixels to its right in
// its parent. The bound property is written only while enabled and free of own errors;
// partially checked counts as true. Never takes the wheel.
class GCheckBox : public QCheckBox, public GPluggableValidator<int>, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GCheckBox(QWidget* parent);
    ~GCheckBox() override;

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;
    void bindStringProperty(QObject* object, const char* propertyName, bool writeOnly);
    // Null while the check box has no parent: the icon stands beside the box in its parent.
    GPopupIcon* popupIcon() const { return m_popupIcon; }

public slots:
    void setError(const GValidationStateList& list);
    void reValidate();
    void setValue(bool value);
    // Checked only for exactly "true".
    void setValue(const QString& value);

protected slots:
    void updateProperty(Qt::CheckState value);

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void createIcon();
    void refreshIcon();
    void placeIcon();

    QPointer<GPopupIcon> m_popupIcon;
    GValidationStateList m_ownStates;
    GValidationStateList m_externalStates;
};
