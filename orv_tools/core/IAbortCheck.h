#pragma once

// Read-only face of a cancellable job: pollers treat any non-zero state as a stop.
class IAbortCheck
{
public:
    virtual int isAborted() const = 0;
    virtual ~IAbortCheck() = default;
};
