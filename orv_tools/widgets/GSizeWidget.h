#pragma once

#include "GPluggableValidator.h"
#include "GPropertyWidget.h"

#include <QSize>
#include <QWidget>

class GIntComboBox;
class GPopupIcon;
class QHBoxLayout;
class QLabel;

// Edits a size with two editable boxes offering the powers of two from 32 to 16384. Each side
// must be above 0 (or empty, reading -1, when allowed). Square mode hides the height: the
// width stands for both sides. User changes announce the size (invalid, -1 x -1, while a
// side fails) and write a bound property only when it is valid; setValue announces nothing.
class GSizeWidget : public QWidget, public GPluggableValidator<QSize>, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GSizeWidget(QWidget* parent);

    QSize value() const;
    void setError(const QString& message);
    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

    GPopupIcon* popupIcon() const { return m_popupIcon; }
    GIntComboBox* widthBox() const { return m_widthBox; }
    GIntComboBox* heightBox() const { return m_heightBox; }

signals:
    void sizeChanged(QSize size);

public slots:
    void setValue(QSize p);
    void coordinateChanged();
    void setError(const GValidationStateList& error = GValidationStateList());
    void setWidthError(const GValidationStateList& error = GValidationStateList());
    void setHeightError(const GValidationStateList& error = GValidationStateList());
    void setWidthEnabled(bool enabled);
    void setHeightEnabled(bool enabled);
    void setWidthVisible(bool visible);
    void setHeightVisible(bool visible);
    void setAllowEmpty(bool allow);
    void setHeight(int value);
    void setWidth(int value);
    void validate();
    void setSquared(bool squared);
    void reValidate();

private:
    GValidationStateList checkDimension(QObject* source, int value);

    GIntComboBox* m_widthBox;
    GIntComboBox* m_heightBox;
    GPopupIcon* m_popupIcon;
    QHBoxLayout* m_layout;
    QLabel* m_timesLabel;
    bool m_allowEmpty = false;
    bool m_updating = false;
    bool m_squared = false;
};
