/*
 * A distinct type to catch ahead of Error; it carries a message but no file or line.
 */
#pragma once

#include "Error.h"

class ErrorAlreadyExists : public Error
{
public:
    explicit ErrorAlreadyExists(const QString& message) : Error(message) {}
};
