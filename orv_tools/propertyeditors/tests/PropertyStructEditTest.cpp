/*
 * Checks the form that lays out a list of member descriptions as a grid, with labels in column 0
 * and editors in column 1. The tests build a PropertyStructEdit from descriptions, hand it zero,
 * one or two structs and read the widgets back by object name or grid position. Binding happens
 * directly in setStructs() or setStruct(), whereas a later change to a bound struct reaches the
 * editors in the event loop. The project passed to the form supplies the preset collection for the
 * "brush" chooser, so it may be null where the descriptions have no such member.
 */
#include "EditorTestDocument.h"
#include "GIntEdit.h"
#include "GNumberEdit.h"
#include "GSimpleFilePathEdit.h"
#include "PropertyBool.h"
#include "PropertyColor.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionString.h"
#include "PropertyDouble.h"
#include "PropertyEnum.h"
#include "PropertyFilename.h"
#include "PropertyInt.h"
#include "PropertyPointF.h"
#include "PropertyPresetCollection.h"
#include "PropertyReference.h"
#include "PropertyString.h"
#include "PropertyStructEdit.h"
#include "PropertyUnsignedInt.h"
#include "PropertyVector3D.h"
#include "WidgetTestSupport.h"

#include <ErrorDoesNotExist.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QUndoStack>

#include <functional>

namespace {

class StructForm : public WidgetTest
{
protected:
    EditorTestDocument document;
    QUndoStack* stack() { return document.undoStack(); }
};

TEST_F(StructForm, oneRowPerMemberWithAnEditorAndNoGaps)
{
    PropertyStructEdit form(nullptr, itemDescriptions(), &document);
    auto* grid = qobject_cast<QGridLayout*>(form.widget()->layout());
    ASSERT_TRUE(grid);
    struct Row { const char* label; const char* editorClass; };
    const Row rows[] = {
        {"Flag", "QCheckBox"},           {"Format", "QComboBox"},           {"Title", "QLineEdit"},
        {"Count", "GIntEdit"},           {"Mask", "GIntEdit"},              {"Ratio", "GDoubleEdit"},
        {"Model file", "GSimpleFilePathEdit"}, {"Output directory", "GSimpleFilePathEdit"},
        {"Color", "QPushButton"},        {"Direction", "QLabel"},           {"Origin", "QWidget"},
        {"Brush", "QFrame"},
    };
    // Has to stop here on a mismatch, as the loop uses the row number as an index into rows. A
    // skipped grid row would raise rowCount() above the 12 expected.
    ASSERT_EQ(grid->rowCount(), int(std::size(rows)));
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
        ASSERT_TRUE(label) << row;
        EXPECT_EQ(label->text(), rows[row].label);
        EXPECT_STREQ(grid->itemAtPosition(row, 1)->widget()->metaObject()->className(), rows[row].editorClass)
            << rows[row].label;
        // Only the preset chooser's label sits at the top, level with the chooser's text.
        const bool reference = label->text() == "Brush";
        EXPECT_EQ(label->alignment().testFlag(Qt::AlignTop), reference) << rows[row].label;
        EXPECT_EQ(label->contentsMargins(), reference ? QMargins(0, 5, 0, 0) : QMargins()) << rows[row].label;
    }
    EXPECT_EQ(grid->verticalSpacing(), 3);
    EXPECT_EQ(grid->columnStretch(0), 0);
    EXPECT_EQ(grid->columnStretch(1), 100);
}

TEST_F(StructForm, bindsZeroOneOrTwoStructs)
{
    document.item(1)->get<PropertyString>("title")->setValueNoUndo("other");
    PropertyStructEdit form(nullptr, itemDescriptions(), &document);
    auto* title = form.widget()->findChild<QLineEdit*>("PropertyStringEdit(title)");
    auto* flag = form.widget()->findChild<QCheckBox*>("PropertyBoolEdit(flag)");
    struct Case { const char* name; QList<PropertyStruct*> structs; bool enabled; const char* placeholder; };
    // One form goes through the cases in turn, from unbound to bound. The same struct twice agrees
    // with itself, so the placeholder stays empty; two different titles bring up "multiple
    // values".
    const Case cases[] = {
        {"none", {}, false, ""},
        {"one", {document.item(0)}, true, ""},
        {"the same twice", {document.item(0), document.item(0)}, true, ""},
        {"two differing", {document.item(0), document.item(1)}, true, "multiple values"},
    };
    for (const Case& c : cases) {
        form.setStructs(c.structs);
        EXPECT_EQ(title->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(flag->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(title->placeholderText(), c.placeholder) << c.name;
    }
    PropertyStructEdit empty(nullptr, {}, &document);
    empty.setStructs({document.item(0)});
    EXPECT_EQ(empty.widget()->layout()->count(), 0);
}

TEST_F(StructForm, aMissingMemberThrowsAfterBindingTheRowsBeforeIt)
{
    // The form and the struct are built from pointers to these descriptions; static keeps them
    // alive beyond both.
    static PropertyDescriptionBool flag("flag", "Flag", "");
    static PropertyDescriptionString note("note", "Note", "");
    PropertyStructEdit form(nullptr, {&flag, &note}, nullptr);
    PropertyStructDynamic partial(&document, {&flag});
    try {
        // Rows are bound in order: flag is found and enabled, then note is missing from partial
        // and the exception ends the call. What was bound before it stays bound.
        form.setStruct(&partial);
        FAIL() << "no error";
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), "requested undefined property 'note'");
    }
    EXPECT_TRUE(form.widget()->findChild<QCheckBox*>("PropertyBoolEdit(flag)")->isEnabled());
    EXPECT_FALSE(form.widget()->findChild<QLineEdit*>("PropertyStringEdit(note)")->isEnabled());
}

TEST_F(StructForm, aPresetChooserWithoutCollectionRefusesTheWholeForm)
{
    QWidget parent;
    EXPECT_THROW(PropertyStructEdit(&parent, itemDescriptions(), nullptr), ErrorDoesNotExist);
    // The constructor throws after it was given a parent, so widgets made up to that point must
    // not be left behind as the parent's children.
    EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
    EXPECT_THROW(PropertyStructEdit(nullptr, itemDescriptions(), nullptr), ErrorDoesNotExist);
}

TEST_F(StructForm, hidingARowHidesItsLabelAndEditor)
{
    PropertyStructEdit form(nullptr, itemDescriptions(), &document);
    auto* grid = qobject_cast<QGridLayout*>(form.widget()->layout());
    const auto hiddenRows = [grid] {
        QList<int> rows;
        for (int row = 0; row < grid->rowCount(); ++row) {
            // isHidden() rather than isVisible(): the form is not shown here, so isVisible() would
            // be false for every row.
            const bool label = grid->itemAtPosition(row, 0)->widget()->isHidden();
            const bool editor = grid->itemAtPosition(row, 1)->widget()->isHidden();
            EXPECT_EQ(label, editor) << row;
            if (label)
                rows.append(row);
        }
        return rows;
    };
    form.setMemberVisible("title", false);
    // Neither this name nor the next hides a row: the result is row 2, the title, alone.
    form.setMemberVisible("extent", false);
    form.setMemberVisible("nothing", false);
    EXPECT_EQ(hiddenRows(), QList<int>{2});
    form.setMemberVisible("title", true);
    EXPECT_TRUE(hiddenRows().isEmpty());
}

TEST_F(StructForm, theParentMayGoFirst)
{
    auto* parent = new QWidget;
    PropertyStructEdit form(parent, itemDescriptions(), &document);
    form.setStruct(document.item(0));
    // Takes the form's widgets with it. From here on the form object has to cope without them: a
    // visibility call and a change to the struct it was bound to must both pass without touching a
    // deleted widget.
    delete parent;
    EXPECT_EQ(form.widget(), nullptr);
    form.setMemberVisible("title", false);
    document.item(0)->get<PropertyString>("title")->setValueNoUndo("after");
    QCoreApplication::processEvents();
}

TEST_F(StructForm, powerOfTwoMembersGetOneSliderStepPerPower)
{
    static PropertyDescriptionInt size("max_texture_size", "Max texture size", "", 128, 16384);
    size.setPowerOfTwoSteps();
    PropertyStructEdit form(nullptr, {&size}, nullptr);
    // 128 is 2 to the 7th and 16384 is 2 to the 14th, so the slider needs 14 - 7 = 7 steps from
    // the lowest size to the highest.
    EXPECT_EQ(form.widget()->findChild<QSlider*>()->maximum(), 7);
}

using Change = std::function<void(PropertyStruct*, int)>;

// Sets the member of struct i to value(i) without undo, as a file load or another view would.
template <typename P>
Change setTo(const char* member, std::function<typename P::ValueType(int)> value)
{
    // Captures by copy, since the returned function outlives this call. The name is copied as a
    // pointer, so it must point to a string that lives on, as the literals below do.
    return [=](PropertyStruct* s, int i) { s->get<P>(member)->setValueNoUndo(value(i)); };
}

// No refresh that follows an outside change may write: no undo entry, the project stays clean.
TEST_F(StructForm, outsideChangesNeverWriteBack)
{
    const auto soft = document.addBrush("soft", 3);
    const auto hard = document.addBrush("hard", 9);
    struct Case { const char* member; Change change; };
    // The danger lies in values an editor may alter when it shows them. The mask 4000000000 is
    // above 2147483647, the largest signed 32-bit int; an editor that clamped or rounded such a
    // value and then took its own text for an edit would push a command.
    const Case cases[] = {
        {"flag", setTo<PropertyBool>("flag", [](int i) { return i == 0; })},
        {"format, other display name",
         setTo<PropertyEnum>("format", [](int) { return PropertyEnumElement("Joint", "jpeg"); })},
        {"format, unknown key", setTo<PropertyEnum>("format", [](int) { return PropertyEnumElement("WebP", "webp"); })},
        {"title", setTo<PropertyString>("title", [](int i) { return QString::number(i); })},
        {"count", setTo<PropertyInt>("count", [](int i) { return 2000 + i; })},
        {"mask", setTo<PropertyUnsignedInt>("mask", [](int i) { return 4000000000u + i; })},
        {"ratio", setTo<PropertyDouble>("ratio", [](int i) { return 12.34 + i; })},
        {"file", setTo<PropertyFilename>("file", [](int i) { return GFileName(QString("/m%1.fbx").arg(i)); })},
        {"folder", setTo<PropertyFilename>("folder", [](int) { return GFileName("/out"); })},
        {"color", setTo<PropertyColor>("color", [](int i) { return QColor(i * 50, 0, 0); })},
        {"direction", setTo<PropertyVector3D>("direction", [](int i) { return QVector3D(i, 1, 2); })},
        {"origin", setTo<PropertyPointF>("origin", [](int i) { return QPointF(1, i); })},
        {"brush, named", setTo<PropertyReference>("brush", [soft](int) { return soft; })},
        {"brush, mixed", setTo<PropertyReference>("brush", [soft, hard](int i) { return i == 0 ? hard : soft; })},
    };
    // With one struct "brush, mixed" sets just hard; it takes the second struct to show two
    // presets at once.
    for (int structs = 1; structs <= 2; ++structs) {
        PropertyStructEdit form(nullptr, itemDescriptions(), &document);
        QList<PropertyStruct*> bound;
        for (int i = 0; i < structs; ++i)
            bound.append(document.item(i));
        form.setStructs(bound);
        for (const Case& c : cases) {
            for (int i = 0; i < structs; ++i)
                c.change(document.item(i), i);
            // The refresh runs here; without this call the two checks would pass before an editor
            // had reacted.
            QCoreApplication::processEvents();
            EXPECT_EQ(stack()->count(), 0) << c.member << " over " << structs;
            EXPECT_TRUE(stack()->isClean()) << c.member << " over " << structs;
        }
    }
}

} // namespace
