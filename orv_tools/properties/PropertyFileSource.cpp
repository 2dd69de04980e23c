/*
 * Gives the abstract source its destructor, defined out of line.
 */
#include "PropertyFileSource.h"

PropertyFileSource::~PropertyFileSource() = default;
