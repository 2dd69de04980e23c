/*
 * Declares the description of a QVector3D property, whose omitted default is the null vector (0,
 * 0, 0).
 */
#pragma once

#include "PropertyDescriptionT.h"
#include <QVector3D>

class PropertyDescriptionVector3D : public PropertyDescriptionT<QVector3D>
{
public:
    PropertyDescriptionVector3D(const QString& name, const QString& displayName, const QString& toolTip,
        const QVector3D& defaultValue = QVector3D());

    void accept(PropertyDescriptionVisitor& visitor) override;
};
