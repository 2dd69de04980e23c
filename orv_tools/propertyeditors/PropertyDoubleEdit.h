#pragma once

#include "PropertyDouble.h"
#include "PropertyEditT.h"

#include <QPointer>

class GDoubleEdit;
class PropertyDescriptionDouble;

// A number field with an even slider over the member's range. The text is shortened (one
// decimal below 100); the value written is the field's full value.
class PropertyDoubleEdit : public PropertyEditT<PropertyDouble, double>
{
public:
    PropertyDoubleEdit(QWidget* parent, const PropertyDescriptionDouble* description, GProject* project);
    ~PropertyDoubleEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onValueChanged();

    QPointer<GDoubleEdit> m_numberEdit;
};
