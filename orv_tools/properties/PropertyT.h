#pragma once

#include "GProject.h"
#include "GenericUndoCommand.h"
#include "Property.h"
#include "PropertyValueEquality.h"

// A property holding one value of type T. setValue records an undoable, mergeable edit on the
// project's undo stack; setValueNoUndo stores at once. Both do nothing, and notify nobody,
// when the new value equals the current one by the rule of T.
template <typename T>
class PropertyT : public Property
{
public:
    using ValueType = T;

    PropertyT(GProject* project, const T& value) : Property(project), m_value(value) {}

    T value() const { return m_value; }

    // A property that belongs to no project has no undo stack: the value is stored without undo.
    virtual void setValue(const T& newValue, const QString& undoText)
    {
        if (propertyValuesEqual(m_value, newValue))
            return;
        if (!project()) {
            setValueNoUndo(newValue);
            return;
        }
        pushUndoCommand(project()->undoStack(), this, &PropertyT::setValueNoUndo, m_value, newValue, undoText, true,
                        true);
    }

    void setValueNoUndo(const T& newValue)
    {
        if (propertyValuesEqual(m_value, newValue))
            return;
        m_value = newValue;
        changed();
    }

    bool valueEquals(const Property& other) const override
    {
        const auto* typed = dynamic_cast<const PropertyT<T>*>(&other);
        return typed && propertyValuesEqual(m_value, typed->m_value);
    }

private:
    T m_value;
};
