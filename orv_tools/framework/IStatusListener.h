#pragma once

#include <QString>

// Receives progress texts of a long operation on the working thread; the sender never owns it.
class IStatusListener
{
public:
    virtual void statusMessage(const QString& text) = 0;
    virtual ~IStatusListener() = default;
};
