/*
 * Gives actions a common set-up, whichever constructor made them, and keeps the shared hook.
 */
#include "GAction.h"

namespace {

// Created at first use, so it is ready even for code that runs during static initialisation.
std::function<void(QAction*)>& triggeredHook()
{
    static std::function<void(QAction*)> hook;
    return hook;
}

} // namespace

GAction::GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot) : QAction(icon, text, parent)
{
    setUp(parent, slot);
}

GAction::GAction(const QString& text, QObject* parent, const char* slot) : QAction(text, parent)
{
    setUp(parent, slot);
}

GAction::GAction(QObject* parent) : QAction(parent)
{
    setUp(parent, nullptr);
}

GAction::~GAction() = default;

void GAction::setUp(QObject* parent, const char* slot)
{
    // Connected first so that the hook runs before the slot.
    connect(this, &QAction::triggered, this, [this] {
        // Looked up at each trigger, so a hook set later also reaches existing actions.
        if (triggeredHook())
            triggeredHook()(this);
    });
    // A string-based connection: slot must come from SLOT() and belong to parent.
    if (slot)
        connect(this, SIGNAL(triggered(bool)), parent, slot);
    setMenuRole(QAction::NoRole);
}

GAction* GAction::createSeparator()
{
    auto* action = new GAction(nullptr);
    action->setSeparator(true);
    return action;
}

void GAction::setTriggeredHook(std::function<void(QAction*)> hook)
{
    triggeredHook() = std::move(hook);
}
