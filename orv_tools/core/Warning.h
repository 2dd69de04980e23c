#pragma once

#include "Error.h"

// An Error that is only a warning.
class Warning : public Error
{
public:
    explicit Warning(const QString& message) : Error(message, AsWarning{}) {}
};
