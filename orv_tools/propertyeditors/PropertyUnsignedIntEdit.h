#pragma once

#include "PropertyEditT.h"
#include "PropertyUnsignedInt.h"

#include <QPointer>

class GIntEdit;
class PropertyDescriptionUnsignedInt;

// The int number field over an unsigned member: values above 2147483647 cannot be entered.
// No percent display and no power-of-two reading.
class PropertyUnsignedIntEdit : public PropertyEditT<PropertyUnsignedInt, unsigned int>
{
public:
    PropertyUnsignedIntEdit(QWidget* parent, const PropertyDescriptionUnsignedInt* description, GProject* project);
    ~PropertyUnsignedIntEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onValueChanged(int value);

    QPointer<GIntEdit> m_numberEdit;
};
