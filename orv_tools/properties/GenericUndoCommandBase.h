#pragma once

#include <QUndoCommand>

// The undo command of every property edit; the flag lets the undo stack tell edits that change
// the document from those that do not.
class GenericUndoCommandBase : public QUndoCommand
{
public:
    GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id, bool modifiesDocument);
    ~GenericUndoCommandBase() override;

    int id() const override { return m_id; }
    bool modifiesDocument() const { return m_modifiesDocument; }

private:
    int m_id;
    bool m_modifiesDocument;
};
