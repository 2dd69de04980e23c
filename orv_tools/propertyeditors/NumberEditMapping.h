#pragma once

#include "GSliderMapping.h"

#include <cstdint>

// The slider table of a number editor, chosen from the member's range and flags: powers of two
// when asked for, two segments around 100 for a percentage reaching below 80 and above 120,
// even steps for a span below 256, else three segments that are fine near the minimum. The
// bounds arrive in 64 bits, so neither the span of the full int range nor an unsigned bound
// wraps; they must lie in the int range.
GSliderMapping<int> intEditMapping(std::int64_t minimum, std::int64_t maximum, bool percent, bool powerOfTwo);
