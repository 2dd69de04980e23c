/*
 * Tests the integer, unsigned and decimal spin boxes through typed keys, bound properties and
 * direct calls to the validator. CountModel holds the properties and counts writes to one of them.
 * The tests follow values both ways: user input must reach the model, while values set by code or
 * cut to the box's range must not be written back. The remaining tests cover error display,
 * accepted texts and the width of the box.
 */
#include "GDoubleSpinBox.h"
#include "GPopupIcon.h"
#include "GSpinBoxInt.h"
#include "GSpinBoxUInt.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Both setters announce every call, but only setCount() is counted, as the test of the unsigned
// box has to prove that no write took place.
class CountModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(uint count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
public:
    uint count() const { return m_count; }
    void setCount(uint c)
    {
        ++countWrites;
        m_count = c;
        emit countChanged(c);
    }
    int offset() const { return m_offset; }
    void setOffset(int o)
    {
        m_offset = o;
        emit offsetChanged(o);
    }
    int countWrites = 0;

signals:
    void countChanged(uint count);
    void offsetChanged(int offset);

private:
    uint m_count = 0;
    int m_offset = 0;
};

using SpinBoxes = WidgetTest;

// QAbstractSpinBox::lineEdit() is protected, so the edit is looked up as a child.
QLineEdit* editOf(QAbstractSpinBox& box)
{
    return box.findChild<QLineEdit*>();
}

TEST_F(SpinBoxes, integerBoxRefusesDecimalSeparators)
{
    for (const QString typed : {"1.5", "1,5"}) {
        SCOPED_TRACE(typed.toStdString());
        GSpinBoxInt box(nullptr);
        editOf(box)->selectAll();
        QTest::keyClicks(&box, typed);
        // The separator is dropped as a single key and the digits around it stay, which turns
        // "1.5" into 15.
        EXPECT_EQ(editOf(box)->text(), "15");
        EXPECT_EQ(box.value(), 15);
    }
}

TEST_F(SpinBoxes, onlyAnErrorPaintsTheTextRedAndMakesRoomForTheIcon)
{
    GSpinBoxInt box(nullptr);
    box.resize(120, 30);
    box.show();
    struct Case
    {
        const char* name;
        GValidationStateList states;
        QString sheet;
        int margin;
        int level;
    };
    // One box goes through all cases in this order, so the last one also proves that the red text
    // and the margin of the error are taken back.
    const Case cases[] = {
        {"warning", warningList("w", "careful"), "", 0, GValidationState::WarningLevel},
        {"error", errorList("broken"), "color:red", 24, GValidationState::ErrorLevel},
        {"none", {}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setError(c.states);
        EXPECT_EQ(box.styleSheet(), c.sheet);
        EXPECT_EQ(editOf(box)->textMargins().right(), c.margin);
        EXPECT_EQ(box.popupIcon()->highestLevel(), c.level);
    }
    const QPoint corner = editOf(box)->mapTo(&box, QPoint(0, 0));
    // The icon is 16 wide and starts 20 before the right edge of the edit, which leaves 4 free. It
    // thus lies within the text margin of 24 that an error sets.
    EXPECT_EQ(box.popupIcon()->geometry(), QRect(corner.x() + editOf(box)->width() - 20, corner.y() - 1, 16, 16));
}

TEST_F(SpinBoxes, userChangesAreWrittenToTheBoundProperty)
{
    CountModel model;
    // Set before binding, so the box must fetch the current value itself without waiting for a
    // change signal.
    model.setOffset(-4);
    GSpinBoxInt box(nullptr);
    box.bindProperty(&model, "offset", false);
    EXPECT_EQ(box.value(), -4);
    editOf(box)->selectAll();
    QTest::keyClicks(&box, "-17");
    EXPECT_EQ(model.offset(), -17);
}

TEST_F(SpinBoxes, unsignedValueAboveTheIntRangeShowsTheMaximumAndIsNotWrittenBack)
{
    CountModel model;
    model.setCount(4294967295u);
    // The setup above counted as a write, so the counter starts again from zero.
    model.countWrites = 0;
    GSpinBoxUInt box(nullptr);
    box.bindProperty(&model, "count", false);
    EXPECT_EQ(box.value(), 2147483647);
    EXPECT_EQ(model.count(), 4294967295u);
    // A value set by code stays in the box. The Up key then steps from 5 to 6 as a user change,
    // and only that reaches the model.
    box.setValue(5);
    EXPECT_EQ(model.countWrites, 0);

    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(model.count(), 6u);
    model.setCount(12);
    EXPECT_EQ(box.value(), 12);
}

TEST_F(SpinBoxes, decimalBoxTextsAndFixup)
{
    GDoubleSpinBox box(nullptr);
    struct Case
    {
        QString text;
        QValidator::State state;
        QString fixed;
    };
    // Too many decimals are rounded by fixup(), 12.3456 to 12.35. Texts that are only the start of
    // a number, or not valid at all, must come out unchanged.
    const Case cases[] = {
        {"12.3456", QValidator::Intermediate, "12.35"},
        {"-", QValidator::Intermediate, "-"},
        {".", QValidator::Intermediate, "."},
        {"", QValidator::Intermediate, ""},
        {"1e5", QValidator::Invalid, "1e5"},
        {"1,5", QValidator::Invalid, "1,5"},
        {"-0.25", QValidator::Acceptable, "-0.25"},
        {"7.", QValidator::Acceptable, "7."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both calls take the text by reference and may change it, so each case works on a copy.
        QString text = c.text;
        int position = 0;
        EXPECT_EQ(box.validate(text, position), c.state);
        box.fixup(text);
        EXPECT_EQ(text, c.fixed);
    }
}

TEST_F(SpinBoxes, decimalBoxTypesWithAPointAndGrowsForLongNumbers)
{
    GDoubleSpinBox box(nullptr);
    editOf(box)->selectAll();
    QTest::keyClicks(&box, "3.25");
    EXPECT_EQ(box.value(), 3.25);
    const int before = box.minimumWidth();
    box.setValueAndFit(123456789012.5);
    EXPECT_EQ(editOf(box)->text(), "123456789012.50");
    // The width is that of the text with its two decimals plus 35 for everything around it.
    EXPECT_EQ(box.minimumWidth(), box.fontMetrics().horizontalAdvance("123456789012.50") + 35);
    EXPECT_GT(box.minimumWidth(), before);
}

} // namespace

#include "SpinBoxTest.moc"
