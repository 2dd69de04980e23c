#pragma once

#include <Error.h>

// Outline tracing failed, or an optimiser stage flipped the orientation of a ring.
class TracerError : public Error
{
public:
    explicit TracerError(const QString& message) : Error(message) {}
};
