/*
 * Gives the abstract sink its destructor, defined out of line.
 */
#include "PropertyFileSink.h"

PropertyFileSink::~PropertyFileSink() = default;
