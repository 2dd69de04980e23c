/*
 * Drives the concrete property editors through their Qt widgets, as a user would. Each test
 * creates an editor under a parent widget, binds members of the document's items with
 * setProperties(), and finds the input widget through the parent. Input through the widget is
 * written to the bound properties at once and lands on the undo stack, while changes made to a
 * property directly show only after processEvents(). Tests with a modal dialog register their
 * answer before the click, because the click returns only when the dialog has closed.
 */
#include "EditorTestDocument.h"
#include "GImageButton.h"
#include "GSettingsBase.h"
#include "PropertyBool.h"
#include "PropertyBoolEdit.h"
#include "PropertyColorEdit.h"
#include "PropertyDescriptionBool.h"
#include "PropertyDescriptionColor.h"
#include "PropertyDescriptionDouble.h"
#include "PropertyDescriptionEnum.h"
#include "PropertyDescriptionFilename.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDescriptionPointF.h"
#include "PropertyDescriptionString.h"
#include "PropertyDescriptionUnsignedInt.h"
#include "PropertyDescriptionVector3D.h"
#include "PropertyDouble.h"
#include "PropertyDoubleEdit.h"
#include "PropertyEnumEdit.h"
#include "PropertyFilename.h"
#include "PropertyFilenameEdit.h"
#include "PropertyInt.h"
#include "PropertyIntEdit.h"
#include "PropertyPointF.h"
#include "PropertyPointFEdit.h"
#include "PropertyStringEdit.h"
#include "PropertyStructEdit.h"
#include "PropertyUnsignedIntEdit.h"
#include "PropertyVector3DEdit.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

class PropertyEditors : public WidgetTest
{
protected:
    // The document and the parent are fixture members, so they outlive the editors that the tests
    // create as locals.
    EditorTestDocument document;
    QWidget parent;
    QUndoStack* stack() { return document.undoStack(); }
    template <typename D>
    const D* description(const QString& name)
    {
        // The cast is unchecked: D must be the class that itemDescriptions() uses for this name.
        return static_cast<const D*>(itemDescription(name));
    }
};

TEST_F(PropertyEditors, tristateCheckBoxGoesToCheckedForEveryItem)
{
    auto flags = document.members<PropertyBool>("flag");
    // One true among three gives the mixed state, and leaves two flags for the click to change,
    // hence "(2x)" below.
    flags[1]->setValueNoUndo(true);
    PropertyBoolEdit edit(&parent, description<PropertyDescriptionBool>("flag"), &document);
    auto* box = parent.findChild<QCheckBox*>("PropertyBoolEdit(flag)");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->toolTip(), "Switches it");
    EXPECT_FALSE(box->isEnabled());
    edit.setProperties(document.properties("flag"));
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(box->isEnabled());

    // Qt moves a partly checked box to checked, so a mixed selection becomes true everywhere
    // instead of each flag being flipped.
    box->click();
    for (PropertyBool* flag : flags)
        EXPECT_TRUE(flag->value());
    EXPECT_EQ(stack()->text(0), "'Flag' change (2x)");
    QCoreApplication::processEvents();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // Tristate has to go off again once the flags agree, or later user clicks would pass through
    // the partly checked state.
    EXPECT_FALSE(box->isTristate());
}

TEST_F(PropertyEditors, enumShowsNoItemWhenEmptyOrDifferingAndChoosesForAll)
{
    auto formats = document.members<PropertyEnum>("format");
    PropertyEnumEdit edit(&parent, description<PropertyDescriptionEnum>("format"), &document);
    auto* combo = parent.findChild<QComboBox*>("PropertyEnumEdit(format)");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    struct Case { const char* name; QList<Property*> bound; int index; bool enabled; };
    // The other two items keep the default "png", so the three differ. JPEG was added second and
    // therefore has index 1.
    formats[2]->setValueNoUndo(PropertyEnumElement("JPEG", "jpeg"));
    const Case cases[] = {
        {"empty", {}, -1, false},
        {"one", {formats[2]}, 1, true},
        {"differing", document.properties("format"), -1, true},
    };
    for (const Case& c : cases) {
        edit.setProperties(c.bound);
        EXPECT_EQ(combo->currentIndex(), c.index) << c.name;
        EXPECT_EQ(combo->isEnabled(), c.enabled) << c.name;
    }
    // Binding moved the combo box index several times; showing a value must not write it back.
    EXPECT_EQ(stack()->count(), 0);
    // The index goes from -1 to 1, a real change for the combo box. Only the two "png" members
    // need a write.
    combo->setCurrentIndex(1);
    EXPECT_EQ(stack()->text(0), "'Format' change (2x)");
    for (PropertyEnum* format : formats)
        EXPECT_EQ(format->value().name(), "jpeg");
}

TEST_F(PropertyEditors, textFieldShowsPlaceholderAndKeepsTheCursor)
{
    auto titles = document.members<PropertyString>("title");
    // The other two titles stay empty, which makes the selection differ.
    titles[0]->setValueNoUndo("one");
    PropertyStringEdit edit(&parent, description<PropertyDescriptionString>("title"), &document);
    auto* line = parent.findChild<QLineEdit*>("PropertyStringEdit(title)");
    ASSERT_TRUE(line);
    edit.setProperties(document.properties("title"));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(line->placeholderText(), "multiple values");

    // The field starts empty, so the typed "x" is the entire new text for all three titles.
    QTest::keyClicks(line, "x");
    for (PropertyString* title : titles)
        EXPECT_EQ(title->value(), "x");
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->placeholderText().isEmpty());

    edit.setProperties({titles[0]});
    QTest::keyClicks(line, "abc");
    // The text is now "xabc". Typing "Y" at position 1 gives "xYabc" with the cursor at 2. A
    // refresh that called setText() again would send the cursor to the end, position 5.
    line->setCursorPosition(1);
    QTest::keyClicks(line, "Y");
    QCoreApplication::processEvents();
    EXPECT_EQ(titles[0]->value(), "xYabc");
    EXPECT_EQ(line->cursorPosition(), 2);
}

TEST_F(PropertyEditors, doubleTextIsShortenedButTheValueIsNot)
{
    auto ratios = document.members<PropertyDouble>("ratio");
    PropertyDoubleEdit edit(&parent, description<PropertyDescriptionDouble>("ratio"), &document);
    auto* line = parent.findChild<QLineEdit*>("PropertyDoubleEdit(ratio)");
    ASSERT_TRUE(line);
    struct Case { double value; const char* text; };
    // Three significant digits are shown: 12.34 becomes "12.3" and 150.7 becomes "151".
    for (const Case& c : {Case{5.0, "5"}, Case{12.34, "12.3"}, Case{150.7, "151"}}) {
        ratios[0]->setValueNoUndo(c.value);
        edit.setProperties({ratios[0]});
        EXPECT_EQ(line->text(), c.text) << c.value;
    }
    // Showing the short text must not store it; otherwise merely selecting an item would round its
    // value.
    EXPECT_EQ(ratios[0]->value(), 150.7);
    EXPECT_EQ(stack()->count(), 0);
}

// Two bound members with different values leave the field empty; passing through it must
// neither show nor write the value the field still holds underneath.
TEST_F(PropertyEditors, numberFieldsKeepMultipleValuesThroughFocusAndStepKeys)
{
    // A second field to move the focus to, so that the editor's field really loses it. The parent
    // deletes it.
    QLineEdit* other = new QLineEdit(&parent);
    auto counts = document.members<PropertyInt>("count");
    auto ratios = document.members<PropertyDouble>("ratio");
    counts[0]->setValueNoUndo(7);
    counts[1]->setValueNoUndo(9);
    ratios[0]->setValueNoUndo(7.5);
    ratios[1]->setValueNoUndo(9.5);
    PropertyIntEdit intEdit(&parent, description<PropertyDescriptionInt>("count"), &document);
    PropertyDoubleEdit doubleEdit(&parent, description<PropertyDescriptionDouble>("ratio"), &document);
    intEdit.setProperties(document.properties("count", 2));
    doubleEdit.setProperties(document.properties("ratio", 2));
    parent.show();
    // Without a shown and active window, setFocus() would not deliver focus events to the fields.
    QApplication::setActiveWindow(&parent);

    // Reads the properties anew on each call, so later comparisons see the current values.
    const auto values = [&] {
        return QStringList{QString::number(counts[0]->value()), QString::number(counts[1]->value()),
                           QString::number(ratios[0]->value()), QString::number(ratios[1]->value())};
    };
    for (const char* name : {"PropertyIntEdit(count)", "PropertyDoubleEdit(ratio)"}) {
        SCOPED_TRACE(name);
        auto* line = parent.findChild<QLineEdit*>(name);
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->text().isEmpty());
        line->setFocus();
        other->setFocus();
        EXPECT_TRUE(line->text().isEmpty()) << "focus in and out";
        line->setFocus();
        // There is no single shown value to step from, so all four step keys must leave the field
        // and the properties alone.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::keyClick(line, key);
        // A letter is no number, so nothing may be written and the field must be empty again after
        // Escape.
        QTest::keyClicks(line, "x");
        QTest::keyClick(line, Qt::Key_Escape);
        EXPECT_TRUE(line->text().isEmpty()) << "typing nothing acceptable, then leaving";
        EXPECT_EQ(values(), (QStringList{"7", "9", "7.5", "9.5"}));
        EXPECT_EQ(stack()->count(), 0);
    }

    auto* line = parent.findChild<QLineEdit*>("PropertyIntEdit(count)");
    line->setFocus();
    // Typing a number is a choice for both properties: 7 and 9 both become 12, and the field keeps
    // its text when the focus leaves.
    QTest::keyClicks(line, "12");
    other->setFocus();
    EXPECT_EQ(line->text(), "12");
    EXPECT_EQ(values(), (QStringList{"12", "12", "7.5", "9.5"}));
    line->setFocus();
    // Both properties now hold 12, so Up has a value to start from and gives 13.
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(values(), (QStringList{"13", "13", "7.5", "9.5"})) << "one value shown: the keys step it";
}

TEST_F(PropertyEditors, unsignedValuesStopAtTheLargestInt)
{
    auto masks = document.members<PropertyUnsignedInt>("mask");
    // Larger than the biggest int, 2147483647. The field shows that limit instead, while the
    // stored value stays 4000000000 as long as the user edits nothing.
    masks[0]->setValueNoUndo(4000000000u);
    PropertyUnsignedIntEdit edit(&parent, description<PropertyDescriptionUnsignedInt>("mask"), &document);
    auto* line = parent.findChild<QLineEdit*>("PropertyUnsignedIntEdit(mask)");
    ASSERT_TRUE(line);
    edit.setProperties({masks[0]});
    EXPECT_EQ(line->text(), "2147483647");
    EXPECT_EQ(masks[0]->value(), 4000000000u);

    // Brings the value back to a small one first. A slider already at its maximum would report no
    // change when set there again.
    masks[0]->setValueNoUndo(5);
    QCoreApplication::processEvents();
    auto* slider = parent.findChild<QSlider*>();
    // The right end writes 2147483647, not the description's own maximum of 4294967295.
    slider->setValue(slider->maximum());
    EXPECT_EQ(masks[0]->value(), 2147483647u);
}

TEST_F(PropertyEditors, fileNameDialogFollowsTheMember)
{
    QTemporaryDir dir;
    struct Case { const char* member; QFileDialog::FileMode mode; QFileDialog::AcceptMode accept; const char* title; };
    const Case cases[] = {
        {"file", QFileDialog::AnyFile, QFileDialog::AcceptSave, "Select Model file"},
        {"folder", QFileDialog::Directory, QFileDialog::AcceptOpen, "Select Output directory"},
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so that findChild() can only meet the button of this editor.
        QWidget host;
        PropertyFilenameEdit edit(&host, description<PropertyDescriptionFilename>(c.member), &document);
        edit.setProperties(document.properties(c.member, 2));
        // The callback captures by value, so results travel through pointers. The mode starts as
        // one that neither case expects, and a callback that never ran would therefore fail the
        // check.
        auto* seen = new QFileDialog::FileMode(QFileDialog::ExistingFiles);
        auto* accept = new QFileDialog::AcceptMode(QFileDialog::AcceptOpen);
        auto* title = new QString;
        const QString chosen = dir.filePath(c.member);
        // A dialog in Directory mode accepts only a directory that exists, so the folder is
        // created beforehand.
        QDir().mkpath(dir.filePath("folder"));
        answerNextModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            *seen = dialog->fileMode();
            *accept = dialog->acceptMode();
            *title = dialog->windowTitle();
            dialog->selectFile(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        // Opens the dialog and returns after the callback has accepted it, so the results can be
        // read right away.
        host.findChild<GImageButton*>()->click();
        EXPECT_EQ(*seen, c.mode) << c.member;
        EXPECT_EQ(*accept, c.accept) << c.member;
        EXPECT_EQ(*title, c.title) << c.member;
        delete seen;
        delete accept;
        delete title;
        // The setting remembers a directory for the next time: the chosen folder itself, or for a
        // file the directory that contains it.
        EXPECT_EQ(GSettingsBase().value(QStringLiteral("last_") + c.member).toString(),
                  c.mode == QFileDialog::Directory ? chosen : dir.path())
            << c.member;
        for (PropertyFilename* name : document.members<PropertyFilename>(c.member).mid(0, 2))
            EXPECT_EQ(name->value().path(), chosen) << c.member;
        const QString displayName = itemDescription(c.member)->displayName();
        // The stack is not cleared between the cases, so the newest command is the last one, not
        // index 0.
        EXPECT_EQ(stack()->text(stack()->count() - 1), QString("'%1' change (2x)").arg(displayName));
    }
}

TEST_F(PropertyEditors, colourButtonTextFollowsLuminance)
{
    PropertyColorEdit edit(&parent, description<PropertyDescriptionColor>("color"), &document);
    struct Case { QColor color; const char* text; };
    // Light backgrounds such as white and yellow need black text; black, dark blue and also pure
    // red need white.
    const Case cases[] = {{Qt::white, "#000000"}, {Qt::black, "#ffffff"}, {QColor(0, 0, 139), "#ffffff"},
                          {QColor(255, 255, 0), "#000000"}, {QColor(255, 0, 0), "#ffffff"}};
    auto* button = parent.findChild<QPushButton*>();
    for (const Case& c : cases) {
        edit.applyColorStyle(c.color);
        // The two rules are expected at the very end of the style sheet, where they win over equal
        // earlier ones.
        const QString tail = QString("color: %1; background-color: %2").arg(c.text, c.color.name());
        EXPECT_TRUE(button->styleSheet().endsWith(tail)) << qPrintable(button->styleSheet());
    }
}

TEST_F(PropertyEditors, colourDialogWritesLiveAndCancelRestoresEachColour)
{
    auto colors = document.members<PropertyColor>("color");
    // Two different colours, so that restoring one common colour on cancel would be noticed.
    colors[0]->setValueNoUndo(Qt::red);
    colors[1]->setValueNoUndo(Qt::blue);
    PropertyColorEdit edit(&parent, description<PropertyDescriptionColor>("color"), &document);
    auto* button = parent.findChild<QPushButton*>();
    edit.setProperties(document.properties("color", 2));
    EXPECT_EQ(button->text(), "multiple values");

    // Lives on the heap because the callback copies its captures; the list is filled during
    // click() and read after it.
    auto* live = new QList<QColor>;
    answerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        live->append(dialog->currentColor());
        // The colours are read before the dialog closes: both properties must already be green.
        // The first entry, red, shows that the dialog starts with the first property's colour.
        dialog->setCurrentColor(Qt::green);
        live->append(colors[0]->value());
        live->append(colors[1]->value());
        dialog->reject();
    });
    button->click();
    EXPECT_EQ(*live, (QList<QColor>{Qt::red, Qt::green, Qt::green}));
    delete live;
    // Cancel has to put back a separate old value for each property, not the red that the dialog
    // started with.
    EXPECT_EQ(colors[0]->value(), QColor(Qt::red));
    EXPECT_EQ(colors[1]->value(), QColor(Qt::blue));

    stack()->clear();
    edit.setProperties({colors[1]});
    // Accepting without picking another colour must leave no undo step behind.
    answerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    button->click();
    EXPECT_EQ(stack()->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->text(), "#0000ff");
}

TEST_F(PropertyEditors, theColourEditorMayGoWhileItsDialogRuns)
{
    auto* edit = new PropertyColorEdit(&parent, description<PropertyDescriptionColor>("color"), &document);
    edit->setProperties(document.properties("color", 1));
    auto* button = parent.findChild<QPushButton*>();
    // Deletes the editor while its own click handling is still waiting for the dialog. After the
    // dialog returns, that code may no longer touch the editor's members.
    answerNextModal([edit](QWidget*) { delete edit; });
    button->click();
    // The button went away with the editor, so the local pointer to it must not be used after the
    // click.
    EXPECT_EQ(parent.findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(stack()->count(), 0);
}

TEST_F(PropertyEditors, vectorLabelReadsInGeneralFormat)
{
    auto directions = document.members<PropertyVector3D>("direction");
    PropertyVector3DEdit edit(&parent, description<PropertyDescriptionVector3D>("direction"), &document);
    auto* label = parent.findChild<QLabel*>();
    struct Case { const char* name; QList<QVector3D> values; const char* text; };
    // The float 0.1f widened to double is about 0.100000001, and six significant digits hide that.
    // The same rule turns 123456.7 into 123457 and 1e-7 into exponent form.
    const Case cases[] = {
        {"none", {}, ""},
        {"plain", {QVector3D(1, 0.5f, -2)}, "(1, 0.5, -2)"},
        {"float tenths", {QVector3D(0.1f, 123456.7f, 1e-7f)}, "(0.1, 123457, 1e-07)"},
        {"differing", {QVector3D(1, 0, 0), QVector3D(0, 1, 0)}, "multiple values"},
    };
    for (const Case& c : cases) {
        QList<Property*> bound;
        for (int i = 0; i < c.values.size(); ++i) {
            directions[i]->setValueNoUndo(c.values[i]);
            bound.append(directions[i]);
        }
        edit.setProperties(bound);
        EXPECT_EQ(label->text(), c.text) << c.name;
        // Holds in every case, even with nothing bound, unlike the input editors, which are
        // disabled then.
        EXPECT_TRUE(label->isEnabled()) << c.name;
    }
}

TEST_F(PropertyEditors, pointFieldsShowAndWriteEachCoordinate)
{
    auto origins = document.members<PropertyPointF>("origin");
    // Both points start equal, so both fields show a number before the test makes only y differ.
    origins[0]->setValueNoUndo(QPointF(1, 5));
    origins[1]->setValueNoUndo(QPointF(1, 5));
    PropertyPointFEdit edit(&parent, description<PropertyDescriptionPointF>("origin"), &document);
    const QList<QDoubleSpinBox*> fields = parent.findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(fields.size(), 2);
    QDoubleSpinBox* x = fields[0];
    QDoubleSpinBox* y = fields[1];
    EXPECT_FALSE(x->isEnabled());
    // The description asks for 4 decimals, which gives a step of 0.1; with 3 decimals the step is
    // 1.
    EXPECT_EQ(x->singleStep(), 0.1);

    edit.setProperties(document.properties("origin", 2));
    EXPECT_EQ(y->text(), "5.0000");
    origins[1]->setValueNoUndo(QPointF(1, 2));
    QCoreApplication::processEvents();
    // Each coordinate is judged alone: x is 1 in both points and stays visible while y, 5 against
    // 2, goes empty.
    EXPECT_EQ(x->text(), "1.0000");
    EXPECT_TRUE(y->text().isEmpty());
    EXPECT_TRUE(y->isEnabled());

    // The emptied field keeps 5 as its value: an outside change back to 5 must still fill it.
    origins[1]->setValueNoUndo(QPointF(1, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(y->text(), "5.0000");
    EXPECT_EQ(stack()->count(), 0);

    origins[1]->setValueNoUndo(QPointF(1, 2));
    QCoreApplication::processEvents();
    // Only x is written. Each point keeps its own y, so (1, 5) and (1, 2) become (3, 5) and (3,
    // 2).
    x->setValue(3);
    EXPECT_EQ(origins[0]->value(), QPointF(3, 5));
    EXPECT_EQ(origins[1]->value(), QPointF(3, 2));
    ASSERT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "'Origin' change (2x)");
    // Child 0 is the start command of the bulk frame, so child 1 is the first write; it carries
    // the same text as the whole step.
    EXPECT_EQ(stack()->command(0)->child(1)->text(), "'Origin' change (2x)");

    edit.setCoordinate(QPointF(3, 0), 0);
    ASSERT_EQ(stack()->count(), 2);
    EXPECT_EQ(stack()->text(1), "'Origin' change");

    // One wheel notch is an angle delta of 120, which makes a plain spin box take one step. Here
    // neither the value nor the undo stack may change, so that scrolling past a field edits
    // nothing.
    QWheelEvent wheel(QPointF(5, 5), x->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(x, &wheel);
    EXPECT_EQ(origins[0]->value(), QPointF(3, 5));
    EXPECT_EQ(stack()->count(), 2);
}

// The emptied field of a coordinate the points disagree on still holds a value; typing that
// very value changes nothing in the spin box, yet it is the user's choice for every point.
TEST_F(PropertyEditors, pointFieldTakesATypedValueEqualToTheOneItHidesOrNot)
{
    auto origins = document.members<PropertyPointF>("origin");
    PropertyPointFEdit edit(&parent, description<PropertyDescriptionPointF>("origin"), &document);
    QDoubleSpinBox* x = parent.findChildren<QDoubleSpinBox*>().at(0);
    // The keys go to the line edit inside the spin box, because that is where a user's typing
    // arrives.
    QLineEdit* line = x->findChild<QLineEdit*>();
    parent.show();
    QApplication::setActiveWindow(&parent);
    const struct
    {
        const char* typed;
        QPointF first;
        QPointF second;
    } cases[] = {{"1", {1, 5}, {1, 2}}, {"4", {4, 5}, {4, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        origins[0]->setValueNoUndo(QPointF(1, 5));
        origins[1]->setValueNoUndo(QPointF(1, 2));
        // Binding the first point alone puts 1 into the field. Binding both afterwards, with x at
        // 1 and 3, empties the text while the spin box still holds that 1.
        edit.setProperties({origins[0]});
        EXPECT_EQ(x->value(), 1.0);
        origins[1]->setValueNoUndo(QPointF(3, 2));
        edit.setProperties(document.properties("origin", 2));
        ASSERT_TRUE(x->text().isEmpty());
        // Starts counting at zero, so that the check below covers only the typing.
        stack()->clear();

        line->setFocus();
        QTest::keyClicks(line, c.typed);
        // Typing "1" finds the first point already at 1 and moves just the second from 3 to 1;
        // typing "4" moves both. The y values 5 and 2 stay in either case.
        EXPECT_EQ(origins[0]->value(), c.first);
        EXPECT_EQ(origins[1]->value(), c.second);
        EXPECT_EQ(stack()->count(), 1) << "one edit, one undo step";
        // Lets the refresh scheduled by this case run before the next one sets its values.
        QCoreApplication::processEvents();
    }
}

TEST_F(PropertyEditors, pointStepsByOneUpToThreeDecimals)
{
    // Three decimals is the largest count that still steps by whole units; "origin" with four is
    // on the other side of that border.
    static PropertyDescriptionPointF coarse("coarse", "Coarse", "", QPointF(), QPointF(-9, -9), QPointF(9, 9), 3);
    PropertyPointFEdit edit(&parent, &coarse, &document);
    for (QDoubleSpinBox* field : parent.findChildren<QDoubleSpinBox*>()) {
        EXPECT_EQ(field->singleStep(), 1.0);
        EXPECT_EQ(field->decimals(), 3);
    }
}

TEST_F(PropertyEditors, withoutProjectPointEditsGoToTheFirstPropertysProject)
{
    PropertyPointFEdit edit(&parent, description<PropertyDescriptionPointF>("origin"), nullptr);
    edit.setProperties(document.properties("origin"));
    // The first field is x. All three points start with x at 0, so each of them changes and the
    // text ends in "(3x)".
    parent.findChildren<QDoubleSpinBox*>().first()->setValue(7);
    ASSERT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "'Origin' change (3x)");
}

// Window shortcuts fire while any typing field of an editor has the focus.
TEST_F(PropertyEditors, windowShortcutsFireInTypingFields)
{
    struct Case { const char* member; const char* fieldClass; };
    const Case cases[] = {{"title", "QLineEdit"}, {"file", "QLineEdit"}, {"origin", "QDoubleSpinBox"}};
    for (const Case& c : cases) {
        QWidget window;
        // The form gets a single description, so the window holds the fields of just this one
        // editor.
        PropertyStructEdit form(&window, {itemDescription(c.member)}, &document);
        form.setStruct(document.item(0));
        int fired = 0;
        // A line edit normally claims Ctrl+Z for its own text undo, and the window's shortcut
        // would then stay silent. The fields have to let the key pass so that it can reach the
        // project's undo.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &window);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
        window.show();
        // Window shortcuts fire only in the active window, and the field can take the focus only
        // there.
        QApplication::setActiveWindow(&window);
        QWidget* field = nullptr;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            // Takes the first child whose class name matches. For "origin" that is the spin box,
            // not the line edit inside it.
            if (!field && QString(child->metaObject()->className()) == c.fieldClass)
                field = child;
        }
        ASSERT_TRUE(field) << c.member;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        // Exactly one: zero would mean that the field swallowed the key.
        EXPECT_EQ(fired, 1) << c.member;
    }
}

} // namespace
