#pragma once

#include "PropertyBool.h"
#include "PropertyEditT.h"

#include <QPointer>

class PropertyDescriptionBool;
class QCheckBox;

// A check box; differing values show as partially checked, which the next click turns into
// checked for every bound property.
class PropertyBoolEdit : public PropertyEditT<PropertyBool, bool>
{
public:
    PropertyBoolEdit(QWidget* parent, const PropertyDescriptionBool* description, GProject* project);
    ~PropertyBoolEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    void onClicked(bool checked);

    QPointer<QCheckBox> m_checkBox;
};
