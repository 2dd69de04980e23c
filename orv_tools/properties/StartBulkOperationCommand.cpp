/*
 * Redoing opens a bulk operation on the shared ChangeManager and undoing closes it, because undo
 * runs a macro's children in reverse order.
 */
#include "StartBulkOperationCommand.h"

#include "ChangeManager.h"

StartBulkOperationCommand::StartBulkOperationCommand() : QUndoCommand(QStringLiteral("start bulk operation")) {}

void StartBulkOperationCommand::redo()
{
    ChangeManager::instance()->beginBulk();
}

void StartBulkOperationCommand::undo()
{
    ChangeManager::instance()->endBulk();
}
