#pragma once

#include "Error.h"

// Thrown to unwind work whose abort was requested; catch it before Error.
class AbortException : public Error
{
public:
    AbortException() : Error(QStringLiteral("Aborting")) {}
};
