/*
 * Feeds tables of texts to the integer and decimal validators and compares the resulting state
 * and, for acceptable texts, the number read from them. Intermediate stands for a text that may
 * stay in the field while editing but gives no value yet, Invalid for one that is refused. The
 * rounding to powers of two is also tested directly, including its limits.
 */
#include "GDoubleValidator.h"
#include "GIntValidator.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The first four fields configure the validator, text is the input and the last two are the
// expected outcome.
struct IntCase
{
    bool percent, powerOfTwo;
    int min, max;
    const char* text;
    QValidator::State state;
    int value;   // checked for Acceptable texts
};

// Comparing names instead of enum values makes a failed check print words.
const char* name(QValidator::State state)
{
    return state == QValidator::Acceptable ? "Acceptable" : state == QValidator::Intermediate ? "Intermediate" : "Invalid";
}

TEST(NumberValidators, integerTexts)
{
    // Out-of-range numbers are Intermediate, since further editing can still repair them, but a
    // minus is Invalid when the minimum is 0. In percent mode an unfinished suffix such as "50 "
    // is accepted. With powers of two the number is rounded before the range is checked: 5000 lies
    // above 4096 but rounds down to it, so it is Acceptable.
    const IntCase cases[] = {
        {false, false, 0, 1000, "", QValidator::Intermediate, 0},
        {false, false, 0, 1000, "-5", QValidator::Invalid, 0},
        {false, false, 0, 1000, "1001", QValidator::Intermediate, 0},
        {false, false, 0, 1000, "050", QValidator::Acceptable, 50},
        {false, false, 0, 1000, "5a", QValidator::Invalid, 0},
        {false, false, -10, 10, "-", QValidator::Intermediate, 0},
        {false, false, -10, 10, "-10", QValidator::Acceptable, -10},
        {false, false, -10, 10, "-11", QValidator::Intermediate, 0},
        {true, false, 0, 1000, "50", QValidator::Acceptable, 50},
        {true, false, 0, 1000, "50%", QValidator::Acceptable, 50},
        {true, false, 0, 1000, "50 %", QValidator::Acceptable, 50},
        {true, false, 0, 1000, "50 ", QValidator::Acceptable, 50},
        {true, false, 0, 1000, "50%%", QValidator::Invalid, 0},
        {true, false, 0, 1000, "% 50", QValidator::Invalid, 0},
        {true, true, 0, 1000, "100 %", QValidator::Acceptable, 100},   // no rounding in percent mode
        {false, true, 1, 4096, "100", QValidator::Acceptable, 128},
        {false, true, 1, 4096, "3000", QValidator::Acceptable, 2048},
        {false, true, 1, 4096, "5000", QValidator::Acceptable, 4096},
        {false, false, 0, INT_MAX, "99999999999", QValidator::Intermediate, 0},   // does not fit an int
        {false, false, INT_MIN, INT_MAX, "-2147483648", QValidator::Acceptable, INT_MIN},
    };
    for (const IntCase& c : cases) {
        GIntValidator validator(c.percent, c.powerOfTwo);
        validator.setRange(c.min, c.max);
        // validate() takes the text and the cursor position by reference and may change them, so
        // each case needs its own variables.
        QString text = c.text;
        int position = 0;
        const QValidator::State state = validator.validate(text, position);
        EXPECT_STREQ(name(state), name(c.state)) << c.text;
        if (c.state == QValidator::Acceptable) {
            EXPECT_EQ(validator.valueFromText(text), c.value) << c.text;
        }
    }
    // A number too large for an int reads as 0 instead of wrapping around.
    EXPECT_EQ(GIntValidator(false, false).valueFromText("99999999999"), 0);
}

TEST(NumberValidators, nearestPowerOfTwo)
{
    // A number halfway between two powers goes up: 3 gives 4, 6 gives 8 and 12 gives 16. Zero
    // stays zero and a negative number gives 1. Everything above 2^30 stays at 2^30, because 2^31
    // does not fit an int.
    const std::pair<int, int> cases[] = {{0, 0}, {-7, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {12, 16},
                                         {100, 128}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 1 << 30}, {INT_MAX, 1 << 30}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(GIntValidator::nearestPowerOfTwo(v), expected) << v;
}

TEST(NumberValidators, decimalTexts)
{
    struct Case { bool percent; const char* text; const char* shown; QValidator::State state; double value; };
    // No range is set, so the default one applies, and -0.5 and 1000.5 are well formed but outside
    // it. Unlike in the integer table, the minus sign is not refused here.
    const Case cases[] = {
        {false, "12,5", "12.5", QValidator::Acceptable, 12.5},
        {false, "12.", "12.", QValidator::Intermediate, 0},
        {false, ".", ".", QValidator::Intermediate, 0},
        {false, "1.2.3", "1.2.3", QValidator::Invalid, 0},
        {false, "-0.5", "-0.5", QValidator::Intermediate, 0},
        {false, "-", "-", QValidator::Intermediate, 0},
        {false, "1000.5", "1000.5", QValidator::Intermediate, 0},
        {false, "abc", "abc", QValidator::Invalid, 0},
        {true, "12,5 %", "12.5 %", QValidator::Acceptable, 12.5},
        {true, "7%", "7%", QValidator::Acceptable, 7},
    };
    for (const Case& c : cases) {
        GDoubleValidator validator(c.percent);
        QString text = c.text;
        int position = 0;
        const QValidator::State state = validator.validate(text, position);
        EXPECT_STREQ(name(state), name(c.state)) << c.text;
        // validate() replaces a decimal comma in the caller's string, so "12,5 %" comes back as
        // "12.5 %". valueFromText() below reads that changed text.
        EXPECT_EQ(text, c.shown);
        if (c.state == QValidator::Acceptable) {
            EXPECT_DOUBLE_EQ(validator.valueFromText(text), c.value) << c.text;
        }
    }
}

} // namespace
