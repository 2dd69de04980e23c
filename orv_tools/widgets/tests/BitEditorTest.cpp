/*
 * Exercises the bit editor widget through its visible parts: check boxes, hexadecimal value field,
 * bit name fields and buttons. Small helpers reach these parts by their position in the editor's
 * grid layout, so the tests depend on the row and column arrangement and on the bit count the
 * editor has at that moment. The tests then act as a user or as calling code would, and compare
 * boxes, field text and emitted signals. A recurring point is the difference between user edits,
 * which are announced, and boxes or names set from code, which are not.
 */
#include "GBitEditor.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using BitEditor = WidgetTest;

// Row 0 and column 0 of the grid are not used for boxes, hence the two offsets: bit 0 of column 0
// is at row 1, column 1. The result is null if the widget there is no check box.
QCheckBox* box(GBitEditor& editor, int column, int bit)
{
    auto* layout = static_cast<QGridLayout*>(editor.layout());
    return qobject_cast<QCheckBox*>(layout->itemAtPosition(bit + 1, column + 1)->widget());
}

// The boxes fill rows 1 to bitCount, and the field follows after one more row: row 34 for 32 bits,
// row 10 for 8. Look it up again after setBitCount, because the row moves.
QLineEdit* valueField(GBitEditor& editor, int column)
{
    auto* layout = static_cast<QGridLayout*>(editor.layout());
    return qobject_cast<QLineEdit*>(layout->itemAtPosition(editor.bitCount() + 2, column + 1)->widget());
}

QLineEdit* nameEdit(GBitEditor& editor, int bit)
{
    auto* layout = static_cast<QGridLayout*>(editor.layout());
    return qobject_cast<QLineEdit*>(layout->itemAtPosition(bit + 1, 0)->widget());
}

// The button rows are searched by text, so their order among themselves does not matter. An
// unknown text gives null, which the callers dereference without a check.
QToolButton* button(GBitEditor& editor, int column, const QString& text)
{
    auto* layout = static_cast<QGridLayout*>(editor.layout());
    for (int row = editor.bitCount() + 4; row <= editor.bitCount() + 6; ++row) {
        auto* b = qobject_cast<QToolButton*>(layout->itemAtPosition(row, column + 1)->widget());
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

TEST_F(BitEditor, defaultEditorHasOneEmptyColumnOf32Bits)
{
    GBitEditor editor;
    EXPECT_EQ(editor.columnCount(), 1);
    EXPECT_EQ(nameEdit(editor, 0)->text(), "bit_0");
    EXPECT_EQ(nameEdit(editor, 31)->text(), "bit_31");
    EXPECT_EQ(valueField(editor, 0)->text(), "");
    EXPECT_EQ(valueField(editor, 0)->maxLength(), 8);
    EXPECT_EQ(editor.getValueFromBoxes(0), 0u);
}

// Each step acts on column 0 and expects the value signal (or none) and the field's text.
TEST_F(BitEditor, buttonsBoxesAndFieldFollowTheBitCount)
{
    enum Action { ClickBit0, All, None, Inverse, Type };
    struct Step
    {
        Action action;
        QString typed;
        bool emits;
        uint value;
        QString field;
    };
    struct Case
    {
        int bits;
        uint start;
        std::vector<Step> steps;
    };
    // Inversion and "All" stay within the bit count. With 12 bits, 0x0F0 inverts to 0xF0F, and the
    // field pads to three digits; 5 bits give 0x1F and two digits. Typed text is kept as typed,
    // and unreadable text counts as 0.
    const Case cases[] = {
        {32, 0, {{ClickBit0, "", true, 1, "00000001"}, {ClickBit0, "", true, 0, "00000000"}}},
        {16, 0, {{All, "", true, 0xFFFF, "ffff"}, {All, "", false, 0xFFFF, "ffff"}}},
        {32, 0xF, {{Inverse, "", true, 0xFFFFFFF0, "fffffff0"}, {None, "", true, 0, "00000000"}}},
        {32, 0, {{Type, "ff", true, 255, "ff"}, {Type, "xyz", true, 0, "xyz"}}},
        {8, 0, {{All, "", true, 0xFF, "ff"}, {Inverse, "", true, 0, "00"}}},
        {12, 0x0F0, {{Inverse, "", true, 0xF0F, "f0f"}, {All, "", true, 0xFFF, "fff"}}},
        {5, 0, {{All, "", true, 0x1F, "1f"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        GBitEditor editor(nullptr, 1, c.bits);
        // The start value is set before the spy exists, so nothing it might emit counts towards
        // the first step.
        editor.setValueInBoxes(0, c.start);
        editor.show();
        QSignalSpy spy(&editor, &GBitEditor::valueChanged);
        for (const Step& step : c.steps) {
            spy.clear();
            switch (step.action) {
            case ClickBit0:
                QTest::mouseClick(box(editor, 0, 0), Qt::LeftButton, {}, box(editor, 0, 0)->rect().center());
                break;
            case All:
                button(editor, 0, "All")->click();
                break;
            case None:
                button(editor, 0, "None")->click();
                break;
            case Inverse:
                button(editor, 0, "Inv.")->click();
                break;
            case Type:
                valueField(editor, 0)->clear();
                QTest::keyClicks(valueField(editor, 0), step.typed);
                break;
            }
            if (step.emits) {
                // Clearing the field and typing "ff" are several edits, so the number of signals
                // is left open and the last one decides.
                ASSERT_FALSE(spy.isEmpty());
                EXPECT_EQ(spy.last().at(0).toInt(), 0);
                EXPECT_EQ(spy.last().at(1).toUInt(), step.value);
            } else {
                EXPECT_TRUE(spy.isEmpty());
            }
            EXPECT_EQ(editor.getValueFromBoxes(0), step.value);
            EXPECT_EQ(valueField(editor, 0)->text(), step.field);
        }
    }
}

TEST_F(BitEditor, typedValueChecksExactlyItsBits)
{
    GBitEditor editor;
    editor.setValueInBoxes(0, 0xFFFF0000);
    // setValueInBoxes leaves the field empty, so the typed text is exactly "ff". Its value 0xFF
    // must check bits 0 to 7 and also uncheck bits 16 to 31 from the start value.
    QTest::keyClicks(valueField(editor, 0), "ff");
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_EQ(box(editor, 0, bit)->isChecked(), bit < 8) << bit;
}

TEST_F(BitEditor, namesAreAnnouncedOnlyWhenEdited)
{
    GBitEditor editor(nullptr, 2, 4);
    QSignalSpy spy(&editor, &GBitEditor::labelsChanged);
    // The result is the bit count, 4, and not the number of names given. Bits without a name in
    // the list keep their default, as bit_2 shows.
    EXPECT_EQ(editor.setLabels({"ready", "busy"}), 4);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(nameEdit(editor, 2)->text(), "bit_2");
    // One key is one edit and so one signal, which carries the names of all four bits and not just
    // the changed one.
    QTest::keyClicks(nameEdit(editor, 3), "!");
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList({"ready", "busy", "bit_2", "bit_3!"}));
}

TEST_F(BitEditor, boxesSetFromCodeLeaveFieldAndSignalsAlone)
{
    GBitEditor editor;
    // setColumnValue fills the boxes and the field, here with 00000003. That text is the reference
    // which the later setValueInBoxes must not touch.
    editor.setColumnValue(0, 3);
    QSignalSpy spy(&editor, &GBitEditor::valueChanged);
    editor.setValueInBoxes(0, 0x80000001);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(valueField(editor, 0)->text(), "00000003");
    EXPECT_EQ(editor.getValueFromBoxes(0), 0x80000001u);
}

TEST_F(BitEditor, addedColumnsWorkOnTheirOwnValue)
{
    GBitEditor editor(nullptr, 1, 16);
    editor.addColumn();
    editor.setColumnTitle(1, "second");
    QSignalSpy spy(&editor, &GBitEditor::valueChanged);
    button(editor, 1, "All")->click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(editor.getValueFromBoxes(0), 0u);
    EXPECT_EQ(editor.getValueFromBoxes(1), 0xFFFFu);
}

TEST_F(BitEditor, changingTheBitCountRebuildsTheGrid)
{
    GBitEditor editor(nullptr, 2, 16);
    editor.setLabels({"a", "b"});
    editor.setColumnValue(0, 0x1234);
    editor.setColumnValue(1, 0xFF00);
    editor.setBitCount(8);
    // With 16 bits, row 9 held the box of bit 8. With 8 bits the boxes end at row 8 and the field
    // is at row 10, so the cell must be empty.
    EXPECT_EQ(static_cast<QGridLayout*>(editor.layout())->itemAtPosition(9, 1), nullptr);
    // Two columns of 8 boxes. Old boxes that were merely taken out of the layout would still be
    // found as children and raise the count.
    EXPECT_EQ(editor.findChildren<QCheckBox*>().size(), 16);
    // The values are cut to the low 8 bits: 0x1234 becomes 0x34 and 0xFF00 becomes 0.
    EXPECT_EQ(editor.getValueFromBoxes(0), 0x34u);
    EXPECT_EQ(editor.getValueFromBoxes(1), 0u);
    EXPECT_EQ(valueField(editor, 0)->text(), "34");
    EXPECT_EQ(valueField(editor, 0)->maxLength(), 2);
    EXPECT_EQ(nameEdit(editor, 1)->text(), "b");
    button(editor, 1, "Inv.")->click();
    EXPECT_EQ(editor.getValueFromBoxes(1), 0xFFu);
    EXPECT_EQ(valueField(editor, 1)->text(), "ff");
}

} // namespace
