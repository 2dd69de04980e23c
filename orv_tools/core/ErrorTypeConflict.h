/*
 * Adds only a type to Error, so handlers for Error catch it too.
 */
#pragma once

#include "Error.h"

class ErrorTypeConflict : public Error
{
public:
    explicit ErrorTypeConflict(const QString& message) : Error(message) {}
};
