#pragma once

#include <QAction>

#include <functional>

// Every action of the application. All share one process-wide hook that sees each triggered
// action before its own slot runs, and all start with QAction::NoRole so that no platform
// menu moves them by their text; callers that need a role set it afterwards.
class GAction : public QAction
{
    Q_OBJECT
public:
    GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot = nullptr);
    GAction(const QString& text, QObject* parent, const char* slot = nullptr);
    explicit GAction(QObject* parent);
    ~GAction() override;

    // Without parent; the caller owns it.
    static GAction* createSeparator();
    // An empty function switches the hook off.
    static void setTriggeredHook(std::function<void(QAction*)> hook);

private:
    void setUp(QObject* parent, const char* slot);
};
