/*
 * Declares the undoable property for a QVector3D, which starts as the null vector unless given a
 * value.
 */
#pragma once

#include "PropertyT.h"
#include <QVector3D>

// A 3D vector; coordinates compare exactly.
class PropertyVector3D : public PropertyT<QVector3D>
{
public:
    explicit PropertyVector3D(GProject* project, const QVector3D& value = QVector3D());
    ~PropertyVector3D() override;

    void accept(PropertyVisitor& visitor) override;
};
