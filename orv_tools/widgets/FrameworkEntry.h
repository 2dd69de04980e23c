#pragma once

#include <QIcon>
#include <QString>

// One target framework (data format) the caller offers in the framework selector.
class FrameworkEntry
{
public:
    virtual ~FrameworkEntry() = default;
    // Handed back to the caller when the entry is chosen.
    virtual QString identifier() const = 0;
    // The list text and the search key.
    virtual QString displayName() const = 0;
    virtual QIcon icon() const = 0;
};
