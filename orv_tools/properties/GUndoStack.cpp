/*
 * Extends QUndoStack with a cleanness test based on the commands between the saved and the current
 * position, a log dump, and an undo that cannot be redone.
 */
#include "GUndoStack.h"

#include "GenericUndoCommandBase.h"

#include <GLogStream.h>

#include <algorithm>

GUndoStack::GUndoStack() : QUndoStack(nullptr) {}

GUndoStack::~GUndoStack() = default;

bool GUndoStack::isEffectivelyClean() const
{
    if (isClean())
        return true;
    // A negative clean index means that no position on the stack matches the saved state.
    if (cleanIndex() < 0)
        return false;
    // The commands from low up to but not including high separate the two states, whichever comes
    // first: with clean index 5 and index 3, commands 3 and 4 are checked.
    const int low = std::min(cleanIndex(), index());
    const int high = std::max(cleanIndex(), index());
    for (int position = low; position < high; ++position) {
        // Other command classes carry no flag and count as changes; this includes macros, which Qt
        // creates as plain QUndoCommand objects.
        const auto* entry = dynamic_cast<const GenericUndoCommandBase*>(command(position));
        if (!entry || entry->modifiesDocument())
            return false;
    }
    return true;
}

void GUndoStack::dump() const
{
    gWarningAs("GUndoStack") << "-----";
    // Stops at the index, so commands that have been undone are not listed.
    for (int position = 0; position < index(); ++position) {
        const QUndoCommand* entry = command(position);
        // The stream writes texts in double quotes.
        gWarningAs("GUndoStack") << position << (entry ? entry->text() : QStringLiteral("<nullptr>"));
    }
    gWarningAs("GUndoStack") << "clean index:" << cleanIndex();
}

void GUndoStack::undoAndDiscard()
{
    undo();
    // Pushing deletes every command above the index; an obsolete command is not kept itself.
    auto* nothing = new QUndoCommand(QStringLiteral("nothing"));
    nothing->setObsolete(true);
    push(nothing);
}
