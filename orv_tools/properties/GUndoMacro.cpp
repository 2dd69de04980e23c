#include "GUndoMacro.h"

#include "FinishBulkOperationCommand.h"
#include "StartBulkOperationCommand.h"

#include <Error.h>
#include <GLogStream.h>

#include <QUndoStack>

#include <exception>

namespace {

// Runs one closing step; a failure is logged and the next step still runs.
template <typename Step>
void runLogged(const char* what, Step step) noexcept
{
    try {
        step();
    } catch (const Error& error) {
        gCritical() << what << "failed:" << error.toString();
    } catch (const std::exception& exception) {
        gCritical() << what << "failed:" << exception.what();
    } catch (...) {
        gCritical() << what << "failed with an unknown exception";
    }
}

} // namespace

GUndoMacro::GUndoMacro(QUndoStack* stack, const QString& text, bool bulk) : m_stack(stack), m_bulk(bulk)
{
    m_stack->beginMacro(text);
    if (m_bulk)
        m_stack->push(new StartBulkOperationCommand());
}

GUndoMacro::~GUndoMacro()
{
    if (m_bulk)
        runLogged("finishing bulk operation", [this] { pushFinish(); });
    runLogged("ending undo macro", [this] { m_stack->endMacro(); });
    runLogged("dropping undo macro", [this] { dropIfRequested(); });
}

void GUndoMacro::pushFinish()
{
    auto* finish = new FinishBulkOperationCommand();
    try {
        m_stack->push(finish);
    } catch (...) {
        // A handler threw while the held-back notices went out. Qt does not keep a command whose
        // first redo throws, but the bulk depth is already lowered: keep the command in the macro
        // without running it again, so undo and redo stay balanced.
        finish->skipNextRedo();
        m_stack->push(finish);
        throw;
    }
}

void GUndoMacro::dropIfRequested()
{
    const QUndoCommand* macro = m_stack->command(m_stack->count() - 1);
    const int children = macro ? macro->childCount() : 0;
    const bool empty = children == (m_bulk ? 2 : 0);
    if (!m_dropAlways && !(m_dropIfEmpty && empty))
        return;
    m_stack->undo();
    auto* nothing = new QUndoCommand(QStringLiteral("nothing"));
    nothing->setObsolete(true);
    m_stack->push(nothing);
}
