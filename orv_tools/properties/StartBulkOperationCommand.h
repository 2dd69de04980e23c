#pragma once

#include <QUndoCommand>

// First child of a bulk macro: whichever direction the macro runs, notices wait for its end.
class StartBulkOperationCommand : public QUndoCommand
{
public:
    StartBulkOperationCommand();
    void redo() override;
    void undo() override;
};
