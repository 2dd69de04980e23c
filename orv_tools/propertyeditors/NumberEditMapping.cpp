/*
 * Picks the slider table for an integer range; the first matching condition wins, so powerOfTwo
 * goes before percent, and percent before the even steps of a short span.
 */
#include "NumberEditMapping.h"

GSliderMapping<int> intEditMapping(std::int64_t minimum, std::int64_t maximum, bool percent, bool powerOfTwo)
{
    const int min = int(minimum);
    const int max = int(maximum);
    if (powerOfTwo)
        return GSliderMapping<int>::powersOfTwo(min, max);
    if (percent && minimum < 80 && maximum > 120)
        return GSliderMapping<int>::twoSegment(min, 100, max);
    if (maximum - minimum < 256)
        return GSliderMapping<int>::linear(min, max);
    return GSliderMapping<int>::threeSegment(min, max, 1, 2, 40, 20, 100);
}
