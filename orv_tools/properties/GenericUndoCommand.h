#pragma once

#include "GenericUndoCommandBase.h"
#include "PropertyValueEquality.h"

#include <QHash>
#include <QUndoStack>

// Writes a value through a no-undo setter of its target: redo the new value, undo the old one.
// Mergeable commands carry the hash of the target's address as id, so a run of edits of one
// property folds into one undo step.
template <typename Target, typename Value>
class GenericUndoCommand : public GenericUndoCommandBase
{
public:
    using Setter = void (Target::*)(const Value&);

    GenericUndoCommand(Target* target, Setter setter, const Value& oldValue, const Value& newValue,
                       const QString& text, bool mergeable, bool modifiesDocument, QUndoCommand* parent = nullptr)
        : GenericUndoCommandBase(text, parent, mergeable ? mergeId(target) : -1, modifiesDocument),
          m_target(target), m_setter(setter), m_oldValue(oldValue), m_newValue(newValue)
    {
    }

    void undo() override { (m_target->*m_setter)(m_oldValue); }
    void redo() override { (m_target->*m_setter)(m_newValue); }

    bool mergeWith(const QUndoCommand* command) override
    {
        const auto* other = dynamic_cast<const GenericUndoCommand*>(command);
        if (!other || other->m_target != m_target || other->m_setter != m_setter)
            return false;
        if (!propertyValuesEqual(other->m_oldValue, m_newValue))
            return false;
        m_newValue = other->m_newValue;
        setText(other->text());
        return true;
    }

private:
    static int mergeId(Target* target) { return int(qHash(quintptr(target), 0)); }

    Target* m_target;
    Setter m_setter;
    Value m_oldValue;
    Value m_newValue;
};

// Pushes an edit unless it changes nothing; the push applies it at once.
template <typename Target, typename Value>
void pushUndoCommand(QUndoStack* stack, Target* target, void (Target::*setter)(const Value&), const Value& oldValue,
                     const Value& newValue, const QString& text, bool mergeable, bool modifiesDocument)
{
    if (propertyValuesEqual(oldValue, newValue))
        return;
    stack->push(new GenericUndoCommand<Target, Value>(target, setter, oldValue, newValue, text, mergeable,
                                                      modifiesDocument));
}
