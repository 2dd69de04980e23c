#pragma once

#include "GUndoMacro.h"
#include "PropertyEdit.h"
#include "PropertyValueEquality.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>

// The typed layer of the editors for property class P with value type T: the type check of a
// selection, the test for one common value and the write of a new value. A write changes
// only the properties that differ and is one undo step: the property's own command for one,
// a bulk macro "'<name>' change (<n>x)" for several.
template <typename P, typename T>
class PropertyEditT : public PropertyEdit
{
public:
    using PropertyEdit::PropertyEdit;

    // Throws ErrorTypeConflict, keeping the previous binding, when one entry is not a P.
    void setProperties(QList<Property*> properties) override
    {
        for (Property* property : std::as_const(properties)) {
            if (!dynamic_cast<P*>(property))
                throw ErrorTypeConflict(
                    QCoreApplication::translate("QObject", "property editor: type conflict in multi-selection'"));
        }
        PropertyEdit::setProperties(properties);
    }

    bool allValuesEqual() const override
    {
        for (int i = 1; i < m_properties.size(); ++i) {
            if (!propertyValuesEqual(typed(0)->value(), typed(i)->value()))
                return false;
        }
        return true;
    }

    // Precondition: something is bound.
    T value() const { return typed(0)->value(); }

    void setValue(const T& value) { setValues(QList<T>(m_properties.size(), value)); }

protected:
    P* typed(int index) const { return static_cast<P*>(m_properties.at(index)); }

    // One value per bound property, in binding order.
    void setValues(const QList<T>& values)
    {
        QList<int> changed;
        for (int i = 0; i < m_properties.size() && i < values.size(); ++i) {
            if (!propertyValuesEqual(typed(i)->value(), values.at(i)))
                changed.append(i);
        }
        const QString text = changeText();
        if (changed.size() == 1) {
            typed(changed.first())->setValue(values.at(changed.first()), text);
            return;
        }
        if (changed.isEmpty())
            return;
        QUndoStack* stack = writeStack();
        if (!stack) {
            for (int i : std::as_const(changed))
                typed(i)->setValue(values.at(i), text);
            return;
        }
        GUndoMacro macro(stack, text + QStringLiteral(" (%1x)").arg(changed.size()), true);
        for (int i : std::as_const(changed))
            typed(i)->setValue(values.at(i), text);
    }
};
