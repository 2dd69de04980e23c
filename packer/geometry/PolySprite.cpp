/*
 * Defines the abstract sprite interface's destructor out of line, in one translation unit.
 */
#include "PolySprite.h"

PolySprite::~PolySprite() = default;
