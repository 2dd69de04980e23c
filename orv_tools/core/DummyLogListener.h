#pragma once

#include "ILogListener.h"

// Forwards every report to Qt's warning output when enabled; silent otherwise.
class DummyLogListener : public ILogListener
{
public:
    explicit DummyLogListener(bool enabled);

    void activity(int level, const QString& text) override;
    void info(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;

private:
    bool m_enabled;
};
