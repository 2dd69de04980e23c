/*
 * Stores the merge id and the document flag of an edit; an id of -1 keeps QUndoStack from merging
 * the command.
 */
#include "GenericUndoCommandBase.h"

GenericUndoCommandBase::GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id,
                                               bool modifiesDocument)
    : QUndoCommand(text, parent), m_id(id), m_modifiesDocument(modifiesDocument)
{
}

GenericUndoCommandBase::~GenericUndoCommandBase() = default;
