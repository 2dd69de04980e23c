#pragma once

#include "PropertyEditT.h"
#include "PropertyVector3D.h"

#include <QPointer>

class PropertyDescriptionVector3D;
class QLabel;

// Shows a vector as "(x, y, z)"; read only, never greyed out.
class PropertyVector3DEdit : public PropertyEditT<PropertyVector3D, QVector3D>
{
public:
    PropertyVector3DEdit(QWidget* parent, const PropertyDescriptionVector3D* description, GProject* project);
    ~PropertyVector3DEdit() override;

    QWidget* widget() const override;
    void showNoProperty() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<QLabel> m_label;
};
