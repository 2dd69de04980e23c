#pragma once

#include "Error.h"

// A keyed "pvr.ccz" file that cannot be opened: no key given, or the key does not fit.
class EncryptedPvrError : public Error
{
public:
    explicit EncryptedPvrError(const QString& message) : Error(message) {}
};
