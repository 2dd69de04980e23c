/*
 * Ranks positions by comparing one field after another; equal candidates do not beat each other,
 * so a caller keeps the earlier one.
 */
#include "PlacementCandidate.h"

namespace Polyvane {

bool PlacementCandidate::isBetterThan(const PlacementCandidate& other) const
{
    if (growth != other.growth)
        return growth < other.growth;
    if (contact != other.contact)
        return contact > other.contact;
    if (y != other.y)
        return y < other.y;
    return x < other.x;
}

} // namespace Polyvane
