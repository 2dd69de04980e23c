#pragma once

#include "PropertyEditT.h"
#include "PropertyInt.h"

#include <QPointer>

class GIntEdit;
class PropertyDescriptionInt;

// A number field with a slider whose table follows the member's range and flags.
class PropertyIntEdit : public PropertyEditT<PropertyInt, int>
{
public:
    PropertyIntEdit(QWidget* parent, const PropertyDescriptionInt* description, GProject* project);
    ~PropertyIntEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onValueChanged();

    QPointer<GIntEdit> m_numberEdit;
};
