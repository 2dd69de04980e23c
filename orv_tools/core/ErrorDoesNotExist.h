/*
 * Lets a handler single out this failure by type; toString gives just the message.
 */
#pragma once

#include "Error.h"

class ErrorDoesNotExist : public Error
{
public:
    explicit ErrorDoesNotExist(const QString& message) : Error(message) {}
};
