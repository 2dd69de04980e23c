#pragma once

#include <QString>

// How long-running algorithms report activity and messages without knowing who listens.
class ILogListener
{
public:
    virtual ~ILogListener() = default;
    virtual void activity(int level, const QString& text) = 0;
    virtual void info(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
};
