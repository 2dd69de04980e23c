#pragma once

#include <QUndoCommand>

// Last child of a bulk macro; counterpart of StartBulkOperationCommand.
class FinishBulkOperationCommand : public QUndoCommand
{
public:
    FinishBulkOperationCommand();
    void redo() override;
    void undo() override;
    // For a command whose first redo already ran but threw.
    void skipNextRedo() { m_skipNextRedo = true; }

private:
    bool m_skipNextRedo = false;
};
