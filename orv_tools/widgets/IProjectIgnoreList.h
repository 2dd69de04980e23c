#pragma once

#include <QString>

// The message ids ignored in the current project. Whoever hands one to help boxes and zones
// keeps it alive longer than they live.
class IProjectIgnoreList
{
public:
    virtual ~IProjectIgnoreList() = default;
    virtual bool isIgnored(const QString& id) = 0;
    virtual void ignore(const QString& id) = 0;
};
