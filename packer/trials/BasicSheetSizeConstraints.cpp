/*
 * Turns a wanted sheet size into one that meets the configured rules, or throws an Error when the
 * rules cannot be met together. Both sides are rounded up first, then fixed sides replace the
 * rounded ones, then the square rule evens them out, and the limit is checked last on the final
 * size.
 */
#include "BasicSheetSizeConstraints.h"

#include "Error.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace Polyvane {

namespace {

const char* const context = "Polyvane::BasicSheetSizeConstraints";

constexpr int largestPowerOfTwoSide = 1 << 30;

Error maximumSizeConflict()
{
    return Error(QCoreApplication::translate(context, "Maximum texture size is in conflict with other size constraints."));
}

// Needs a multiple of at least 1, which the constructor ensures. For side 10 and multiple 4 the
// remainder is 2, giving 10 + 4 - 2 = 12.
int roundUpToMultiple(int side, int multiple)
{
    const int remainder = side % multiple;
    if (remainder == 0)
        return side;
    // Summed in 64 bits, since a side near the int maximum would overflow before the check.
    const qint64 rounded = qint64(side) + multiple - remainder;
    if (rounded > std::numeric_limits<int>::max())
        throw maximumSizeConflict();
    return int(rounded);
}

int roundUpToPowerOfTwo(int side)
{
    if (side < 2)
        return side;
    // No power of two above 2^30 fits an int.
    if (side > largestPowerOfTwoSide)
        throw maximumSizeConflict();
    // Side 5 goes through 2 and 4 to 8. The check above ends the doubling at 2^30 at the latest,
    // so power cannot overflow.
    int power = 2;
    while (power < side)
        power *= 2;
    return power;
}

} // namespace

BasicSheetSizeConstraints::BasicSheetSizeConstraints(bool forceSquared, bool powerOfTwo, QSize fixedSize,
                                                     int sizeMultiple)
    : m_forceSquared(forceSquared), m_powerOfTwo(powerOfTwo), m_fixedSize(fixedSize),
      m_sizeMultiple(std::max(1, sizeMultiple))
{
}

QSize BasicSheetSizeConstraints::constrain(const QSize& wanted, const QSize& maxSize) const
{
    int width = roundUpToMultiple(wanted.width(), m_sizeMultiple);
    int height = roundUpToMultiple(wanted.height(), m_sizeMultiple);
    if (m_powerOfTwo) {
        width = roundUpToPowerOfTwo(width);
        height = roundUpToPowerOfTwo(height);
    }
    // A fixed side of 0 or less leaves that side free.
    if (m_fixedSize.width() > 0)
        width = m_fixedSize.width();
    if (m_fixedSize.height() > 0)
        height = m_fixedSize.height();
    if (m_forceSquared) {
        // A fixed width of 512 with a free height of 300 becomes 512 x 512; with a height of 600
        // the side would be 600, which contradicts the fixed width.
        const int side = std::max(width, height);
        if ((m_fixedSize.width() > 0 && m_fixedSize.width() != side)
            || (m_fixedSize.height() > 0 && m_fixedSize.height() != side))
            throw Error(
                QCoreApplication::translate(context, "The fixed texture size is in conflict with force squared."));
        width = height = side;
    }
    if (width > maxSize.width() || height > maxSize.height())
        throw maximumSizeConflict();
    return QSize(width, height);
}

} // namespace Polyvane
