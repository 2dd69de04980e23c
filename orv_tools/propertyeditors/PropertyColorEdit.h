#pragma once

#include "PropertyColor.h"
#include "PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionColor;
class QColorDialog;
class QPushButton;

// A button painted in the colour. Its dialog writes every colour change to the bound
// properties as it happens; cancelling gives each property back the colour it had when the
// dialog opened.
class PropertyColorEdit : public PropertyEditT<PropertyColor, QColor>
{
public:
    PropertyColorEdit(QWidget* parent, const PropertyDescriptionColor* description, GProject* project);
    ~PropertyColorEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

    // Dark text on a light colour (luminance above one half), else white.
    void applyColorStyle(const QColor& color);
    void openColorDialog();

private:
    void onCurrentColorChanged(const QColor& color);

    QPointer<QPushButton> m_button;
    QPointer<QColorDialog> m_colorDialog;
};
