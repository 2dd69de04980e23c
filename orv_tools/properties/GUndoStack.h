#pragma once

#include <QUndoStack>

// The document's undo stack, with a cleanness test that ignores edits which leave the
// document unchanged.
class GUndoStack : public QUndoStack
{
public:
    GUndoStack();
    ~GUndoStack() override;

    // False exactly when the document differs from its saved state in a way that matters.
    bool isEffectivelyClean() const;
    void dump() const;
    // Undoes the current command and removes it, so it cannot be redone.
    void undoAndDiscard();
};
