/*
 * Turns the size used by placed sprites into an allowed sheet and takes that sheet's area as cost.
 * The border is added on both sides first, so callers work in sizes without it.
 */
#include "SheetSizePolicy.h"

#include "Error.h"
#include "ISheetSizeConstraints.h"

#include <limits>

namespace Polyvane {

bool SheetSizePolicy::FitsHeight::operator()(int height) const
{
    return policy->cost(QSize(width, height)) <= limit;
}

SheetSizePolicy::SheetSizePolicy(const ISheetSizeConstraints* constraints, int borderPadding, QSize maxSize)
    : m_constraints(constraints), m_borderPadding(borderPadding), m_maxSize(maxSize)
{
}

QSize SheetSizePolicy::withBorder(QSize used) const
{
    return used + QSize(2 * m_borderPadding, 2 * m_borderPadding);
}

QSize SheetSizePolicy::sheetSize(QSize used) const
{
    return m_constraints->constrain(withBorder(used), m_maxSize);
}

qint64 SheetSizePolicy::cost(QSize used) const
{
    try {
        const QSize sheet = sheetSize(used);
        return qint64(sheet.height()) * qint64(sheet.width());
    } catch (const Error&) {
        // A size that no sheet holds thus exceeds every smaller limit, and callers need not handle
        // an exception.
        return std::numeric_limits<qint64>::max();
    }
}

int SheetSizePolicy::maxHeightForCost(int width, int maxHeight, qint64 costLimit) const
{
    // Bisection; the cost never falls as the height grows.
    const FitsHeight fits{this, width, costLimit};
    if (fits(maxHeight))
        return maxHeight;
    // Heights tried into lo fit and hi never does; 0 is returned untested. With maxHeight 10 and a
    // true limit of 6, the probes 5, 7 and 6 end at 6.
    int lo = 0;
    int hi = maxHeight;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

} // namespace Polyvane
