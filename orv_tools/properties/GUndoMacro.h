#pragma once

#include <QString>

class QUndoStack;

// Opens an undo macro for the length of a scope. In bulk mode the macro is framed by commands
// that hold change notices back until it has run, in redo and undo alike.
class GUndoMacro
{
public:
    GUndoMacro(QUndoStack* stack, const QString& text, bool bulk);
    GUndoMacro(const GUndoMacro&) = delete;
    GUndoMacro& operator=(const GUndoMacro&) = delete;
    // Never throws: a failure while closing is logged, so unwinding cannot end the program.
    ~GUndoMacro();

    // Drop the macro at the end when it holds no edit.
    void discardIfEmpty() { m_dropIfEmpty = true; }
    // Drop the macro at the end whatever it holds.
    void discard() { m_dropAlways = true; }

private:
    void pushFinish();
    void dropIfRequested();

    QUndoStack* m_stack;
    bool m_bulk;
    bool m_dropIfEmpty = false;
    bool m_dropAlways = false;
};
