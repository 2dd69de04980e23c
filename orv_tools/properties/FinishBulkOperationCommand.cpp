/*
 * Ends a bulk on redo and begins one on undo, since a macro undoes its children in reverse order.
 */
#include "FinishBulkOperationCommand.h"

#include "ChangeManager.h"

FinishBulkOperationCommand::FinishBulkOperationCommand() : QUndoCommand(QStringLiteral("finish bulk operation")) {}

void FinishBulkOperationCommand::redo()
{
    if (m_skipNextRedo) {
        // The skip covers one call; later redos end the bulk.
        m_skipNextRedo = false;
        return;
    }
    ChangeManager::instance()->endBulk();
}

void FinishBulkOperationCommand::undo()
{
    ChangeManager::instance()->beginBulk();
}
