#include "OutOfMemoryError.h"

namespace {
// Created once at start-up so that reporting exhausted memory needs no allocation of its own text.
const QString outOfMemoryText = QStringLiteral("Out of memory");
}

OutOfMemoryError::OutOfMemoryError() : Error(outOfMemoryText) {}
