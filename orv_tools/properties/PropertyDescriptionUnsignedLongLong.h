/*
 * Declares the quint64 description; it derives from PropertyDescriptionT directly, so it has no
 * bounds, and its omitted default is 0.
 */
#pragma once

#include "PropertyDescriptionT.h"
#include <QtGlobal>

class PropertyDescriptionUnsignedLongLong : public PropertyDescriptionT<quint64>
{
public:
    PropertyDescriptionUnsignedLongLong(const QString& name, const QString& displayName, const QString& toolTip,
        const quint64& defaultValue = quint64());

    void accept(PropertyDescriptionVisitor& visitor) override;
};
