#pragma once

#include "PropertyEditT.h"
#include "PropertyEnum.h"

#include <QPointer>
#include <QStringList>

class PropertyDescriptionEnum;
class QComboBox;

// A combo box of the enumeration's elements in the description's order. The shown element
// is found by its stored key, so a value whose display name changed still selects its item.
class PropertyEnumEdit : public PropertyEditT<PropertyEnum, PropertyEnumElement>
{
public:
    PropertyEnumEdit(QWidget* parent, const PropertyDescriptionEnum* description, GProject* project);
    ~PropertyEnumEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onCurrentIndexChanged(int index);

    QPointer<QComboBox> m_comboBox;
    QList<PropertyEnumElement> m_elements;
    QStringList m_elementNames;
};
