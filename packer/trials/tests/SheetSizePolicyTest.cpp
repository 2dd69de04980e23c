/*
 * Checks how a wanted size becomes a final sheet size, and how a border-aware policy turns that
 * size into a cost that trials can compare. The first test feeds a table straight into the
 * constraints, covering both accepted sizes and the exact error messages. The later ones wrap such
 * constraints in a policy with a border and a maximum size, then query its cost, its sheet size
 * and the tallest content a cost limit allows. Each test builds its own objects, so they share no
 * state and may run in any order.
 */
#include "BasicSheetSizeConstraints.h"
#include "Error.h"
#include "SheetSizePolicy.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Polyvane;

namespace {

const QString maxSizeConflict = QStringLiteral("Maximum texture size is in conflict with other size constraints.");
const QString squareConflict = QStringLiteral("The fixed texture size is in conflict with force squared.");

struct ConstrainCase
{
    const char* name;
    bool forceSquared;
    bool powerOfTwo;
    // A side of zero is left free, as in QSize(256, 0), which fixes the width alone; the default
    // QSize() fixes neither.
    QSize fixedSize;
    int multiple;
    QSize wanted;
    QSize maxSize;
    QSize expected; // invalid: expectedError is thrown
    QString expectedError;
};

TEST(BasicSheetSizeConstraints, constrainTable)
{
    // 2^30 is the largest power of two an int holds, so this maximum stays out of the way unless a
    // case is about the limit itself.
    const QSize big(1 << 30, 1 << 30);
    // The last two cases raise the maximum to INT_MAX so that rounding, not the wanted size, is
    // what fails: INT_MAX - 5 rounded up to a multiple of 1000 would be 2147484000, past the int
    // range.
    const ConstrainCase cases[] = {
        {"exact size", false, false, QSize(), 1, QSize(123, 45), big, QSize(123, 45), {}},
        {"multiple then power of two", false, true, QSize(), 4, QSize(300, 5), big, QSize(512, 8), {}},
        {"sides below two stay", false, true, QSize(), 1, QSize(0, 1), big, QSize(0, 1), {}},
        {"multiple only", false, false, QSize(), 4, QSize(0, 1), big, QSize(0, 4), {}},
        {"fixed width wins over rounding", false, true, QSize(1000, 0), 1, QSize(10, 100), big, QSize(1000, 128), {}},
        {"fixed height wins over rounding", false, true, QSize(0, 300), 1, QSize(10, 100), big, QSize(16, 300), {}},
        {"force squared", true, false, QSize(), 1, QSize(100, 300), big, QSize(300, 300), {}},
        {"force squared against fixed width", true, false, QSize(256, 0), 1, QSize(100, 300), big, QSize(), squareConflict},
        {"fixed width squares", true, false, QSize(256, 0), 1, QSize(100, 200), big, QSize(256, 256), {}},
        {"exactly the maximum", false, false, QSize(), 1, QSize(640, 480), QSize(640, 480), QSize(640, 480), {}},
        {"one wider than the maximum", false, false, QSize(), 1, QSize(641, 480), QSize(640, 480), QSize(), maxSizeConflict},
        {"one taller than the maximum", false, false, QSize(), 1, QSize(640, 481), QSize(640, 480), QSize(), maxSizeConflict},
        {"largest power of two", false, true, QSize(), 1, QSize((1 << 29) + 1, 3), big, QSize(1 << 30, 4), {}},
        {"no power of two above 2^30", false, true, QSize(), 1, QSize((1 << 30) + 1, 3), QSize(INT_MAX, INT_MAX), QSize(), maxSizeConflict},
        {"multiple beyond int range", false, false, QSize(), 1000, QSize(INT_MAX - 5, 3), QSize(INT_MAX, INT_MAX), QSize(), maxSizeConflict},
    };
    for (const ConstrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BasicSheetSizeConstraints constraints(c.forceSquared, c.powerOfTwo, c.fixedSize, c.multiple);
        if (c.expected.isValid()) {
            EXPECT_EQ(constraints.constrain(c.wanted, c.maxSize), c.expected);
            continue;
        }
        try {
            constraints.constrain(c.wanted, c.maxSize);
            // Without this, a call that returns normally would let an error case pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.expectedError);
            EXPECT_TRUE(error.file().isNull());
            EXPECT_EQ(error.line(), -1);
        }
    }
}

// With a border of 2, a content height of 60 becomes 64 and stays there, while 61 becomes 65 and
// rounds up to 128, doubling the cost.
TEST(SheetSizePolicy, costAndSheetSizeAddTheBorderTwice)
{
    const BasicSheetSizeConstraints constraints(false, true, QSize(), 1);
    const SheetSizePolicy policy(&constraints, 2, QSize(4096, 4096));
    EXPECT_EQ(policy.cost(QSize(60, 60)), 64 * 64);
    EXPECT_EQ(policy.cost(QSize(60, 61)), 64 * 128);
    EXPECT_EQ(policy.sheetSize(QSize(60, 61)), QSize(64, 128));
    EXPECT_EQ(policy.sheetSize(QSize(0, 0)), QSize(4, 4));
    EXPECT_EQ(policy.maxHeightForCost(60, 1000, 4096), 60);
}

// A border of 3 takes 6 off each side, so 94 is the last width that fits in 100. The cost query
// reports the excess as the largest qint64, which loses every comparison, whereas asking for the
// sheet throws.
TEST(SheetSizePolicy, sizeBeyondTheMaximumCostsMostAndHasNoSheet)
{
    const BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    const SheetSizePolicy policy(&constraints, 3, QSize(100, 100));
    EXPECT_EQ(policy.cost(QSize(94, 94)), 100 * 100);
    EXPECT_EQ(policy.cost(QSize(95, 10)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(thrownMessage([&] { policy.sheetSize(QSize(95, 10)); }),
              "Maximum texture size is in conflict with other size constraints.");
}

TEST(SheetSizePolicy, costIsComputedIn64Bits)
{
    const BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    // The product, 10^10, is beyond the range of a 32-bit int.
    const SheetSizePolicy policy(&constraints, 0, QSize(100000, 100000));
    EXPECT_EQ(policy.cost(QSize(100000, 100000)), qint64(10000000000));
}

TEST(SheetSizePolicy, maxHeightForCostMatchesALinearScan)
{
    const BasicSheetSizeConstraints constraints(false, true, QSize(), 3);
    const SheetSizePolicy policy(&constraints, 1, QSize(2048, 1024));
    for (int width : {1, 30, 61, 500}) {
        // The limit of 2^40 exceeds the area of any allowed sheet, so there only the maximum size
        // bounds the height.
        for (qint64 limit : {qint64(0), qint64(100), qint64(4096), qint64(70000), qint64(1) << 40}) {
            for (int maxHeight : {0, 1, 2, 7, 300, 2000}) {
                // Stays 0 when no height is affordable, as with a limit of 0, so a result of 0
                // does not prove that height 0 is within the limit.
                int expected = 0;
                for (int h = 0; h <= maxHeight; ++h)
                    if (policy.cost(QSize(width, h)) <= limit)
                        expected = h;
                EXPECT_EQ(policy.maxHeightForCost(width, maxHeight, limit), expected)
                    << width << " " << limit << " " << maxHeight;
            }
        }
    }
}

TEST(SheetSizePolicy, fitsHeightPredicate)
{
    const BasicSheetSizeConstraints constraints(false, false, QSize(), 1);
    const SheetSizePolicy policy(&constraints, 0, QSize(100, 100));
    // At width 10 and a cost limit of 200, height 20 costs exactly 200 and still fits; 21 costs
    // 210.
    const SheetSizePolicy::FitsHeight fits{&policy, 10, 200};
    EXPECT_TRUE(fits(20));
    EXPECT_FALSE(fits(21));
}

} // namespace
