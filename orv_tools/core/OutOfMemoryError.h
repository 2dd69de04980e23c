#pragma once

#include "Error.h"

// Thrown when a buffer (an image, a mask) cannot be allocated.
class OutOfMemoryError : public Error
{
public:
    OutOfMemoryError();
};
