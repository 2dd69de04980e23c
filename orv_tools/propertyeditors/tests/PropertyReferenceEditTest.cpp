/*
 * Checks the editor for a member that refers to a preset: a combo box with the collection's named
 * presets and a last entry "(custom settings)", plus a form with the fields of the preset in use.
 * The tests build the editor on a small document, bind references with setProperties() and work
 * the combo box from code. A choice reaches the references at once and goes through the undo
 * stack, while later changes to the document reach the widgets in the event loop, hence the
 * processEvents() calls before widgets are read.
 */
#include "EditorTestDocument.h"
#include "PropertyDescriptionReference.h"
#include "PropertyInt.h"
#include "PropertyPresetCollection.h"
#include "PropertyReference.h"
#include "PropertyReferenceEdit.h"
#include "PropertyString.h"
#include "WidgetTestSupport.h"

#include <ErrorDoesNotExist.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QUndoStack>

namespace {

class ReferenceEdit : public WidgetTest
{
protected:
    // Members are built in this order and destroyed in reverse: the document has to exist before
    // references, soft and hard are filled from it, and parent goes before the document.
    EditorTestDocument document;
    QWidget parent;
    QList<PropertyReference*> references = document.members<PropertyReference>("brush");
    QSharedPointer<PropertyPreset> soft = document.addBrush("soft", 3);
    QSharedPointer<PropertyPreset> hard = document.addBrush("hard", 9);

    const PropertyDescriptionReference* description()
    {
        return static_cast<const PropertyDescriptionReference*>(itemDescription("brush"));
    }
    QUndoStack* stack() { return document.undoStack(); }
    QComboBox* combo() { return parent.findChild<QComboBox*>("PropertyReferenceEdit(brush)"); }
    QLineEdit* sizeField() { return parent.findChild<QLineEdit*>("PropertyIntEdit(size)"); }
    QWidget* form() { return sizeField()->parentWidget()->parentWidget(); }
    QList<Property*> bound(int count) { return document.properties("brush", count); }
    void customSize(int index, int size)
    {
        references[index]->value()->data()->get<PropertyInt>("size")->setValueNoUndo(size);
    }
};

TEST_F(ReferenceEdit, displayStates)
{
    PropertyReferenceEdit edit(&parent, description(), &document);
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_FALSE(combo()->isEnabled());
    EXPECT_EQ(combo()->itemText(combo()->count() - 1), "(custom settings)");

    struct Case
    {
        const char* name;
        QList<QSharedPointer<PropertyPreset>> presets;   // null: the item's own custom settings
        QList<int> customSizes;
        const char* comboText;
        // formEnabled is the form's own state, formBound whether the size field inside it is
        // enabled apart from the form. One named preset for both items gives false and true: its
        // size 3 is shown but locked. A mix of presets gives true and false: the form is open but
        // its fields are unbound.
        bool formEnabled;
        bool formBound;
        const char* sizeText;
    };
    const Case cases[] = {
        {"one named preset for two", {soft, soft}, {}, "soft", false, true, "3"},
        {"custom settings alike", {nullptr, nullptr}, {5, 5}, "(custom settings)", true, true, "5"},
        {"custom settings differing", {nullptr, nullptr}, {5, 6}, "(custom settings)", true, true, ""},
        {"named and custom", {soft, nullptr}, {0, 5}, "", true, false, ""},
        {"two named presets", {soft, hard}, {}, "", true, false, ""},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            if (c.presets[i])
                references[i]->setValueNoUndo(c.presets[i]);
            else
                references[i]->setValueNoUndo(QSharedPointer<PropertyPreset>::create(&document, brushType()));
            if (!c.customSizes.isEmpty() && !c.presets[i])
                customSize(i, c.customSizes[i]);
        }
        edit.setProperties(bound(2));
        EXPECT_EQ(combo()->currentText(), c.comboText) << c.name;
        EXPECT_TRUE(combo()->isEnabled()) << c.name;
        EXPECT_EQ(form()->isEnabled(), c.formEnabled) << c.name;
        // isEnabledTo(form()) leaves the form's own state out, which isEnabled() would not: for
        // "soft" the field reports true inside a disabled form.
        EXPECT_EQ(sizeField()->isEnabledTo(form()), c.formBound) << c.name;
        EXPECT_EQ(sizeField()->text(), c.sizeText) << c.name;
    }
    EXPECT_EQ(stack()->count(), 0);
}

TEST_F(ReferenceEdit, customizingCopiesEachNamedPresetInOneStep)
{
    references[0]->setValueNoUndo(soft);
    references[1]->setValueNoUndo(soft);
    PropertyReferenceEdit edit(&parent, description(), &document);
    edit.setProperties(bound(2));
    combo()->setCurrentIndex(combo()->count() - 1);

    ASSERT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "customize preset");
    const QSharedPointer<PropertyPreset> first = references[0]->value();
    const QSharedPointer<PropertyPreset> second = references[1]->value();
    EXPECT_FALSE(first->isNamed());
    EXPECT_FALSE(second->isNamed());
    // Two separate copies, although both came from soft; a shared one would let a later edit of
    // one item change the other.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->data()->get<PropertyInt>("size")->value(), 3);
    EXPECT_EQ(soft->nameProperty()->value(), "soft");
    EXPECT_EQ(document.brushes()->presetNames(), (QStringList{"soft", "hard"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo()->currentText(), "(custom settings)");
    EXPECT_TRUE(form()->isEnabled());

    // Custom settings already: choosing them again records nothing.
    combo()->setCurrentIndex(0);
    // Choosing entry 0 pushed a second command. Undoing it returns to index 1 with custom
    // settings, and the event loop then brings the combo box back in line. The undone command
    // still counts in count(), so index() is what shows whether something new was recorded.
    stack()->undo();
    QCoreApplication::processEvents();
    combo()->setCurrentIndex(combo()->count() - 1);
    EXPECT_EQ(stack()->index(), 1);

    stack()->undo();
    EXPECT_EQ(references[0]->value(), soft);
    EXPECT_EQ(references[1]->value(), soft);
}

TEST_F(ReferenceEdit, choosingANamedPresetForThreeDifferentIsOneMacro)
{
    const auto third = document.addBrush("third", 1);
    references[0]->setValueNoUndo(soft);
    references[1]->setValueNoUndo(hard);
    PropertyReferenceEdit edit(&parent, description(), &document);
    // The third reference keeps the custom settings it started with, so the three hold three
    // different values before the choice.
    edit.setProperties(bound(3));
    combo()->setCurrentIndex(2);
    ASSERT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "'Brush' change (3x)");
    for (PropertyReference* reference : references)
        EXPECT_EQ(reference->value(), third);
    stack()->undo();
    EXPECT_EQ(references[1]->value(), hard);
}

TEST_F(ReferenceEdit, itemsFollowTheCollection)
{
    PropertyReferenceEdit edit(&parent, description(), &document);
    edit.setProperties(bound(1));
    // An added, a removed and a renamed preset are left to the one processEvents() call below.
    // Index 0 is soft, so hard and late remain.
    const auto late = document.addBrush("late", 7);
    document.brushes()->removeAt(0, "remove soft");
    hard->nameProperty()->setValue("firm", "rename");
    QCoreApplication::processEvents();
    QStringList items;
    for (int i = 0; i < combo()->count(); ++i)
        items.append(combo()->itemText(i));
    EXPECT_EQ(items, (QStringList{"firm", "late", "(custom settings)"}));
    EXPECT_EQ(combo()->currentText(), "(custom settings)");

    combo()->setCurrentIndex(1);
    EXPECT_EQ(references[0]->value(), late);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo()->currentText(), "late");
    EXPECT_EQ(sizeField()->text(), "7");
}

TEST_F(ReferenceEdit, aPresetGoneBeforeTheRefreshIsReportedNotWritten)
{
    PropertyReferenceEdit edit(&parent, description(), &document);
    edit.setProperties(bound(1));
    const QSharedPointer<PropertyPreset> before = references[0]->value();
    // Without processEvents() the combo box still lists soft at index 0 although the collection
    // has lost it.
    document.brushes()->removeAt(0, "remove soft");
    auto* shown = new QString;
    // Registered before the choice, because a modal box holds up setCurrentIndex() until it is
    // closed.
    answerNextModal([shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        *shown = box->text();
        box->accept();
    });
    combo()->setCurrentIndex(0);
    EXPECT_EQ(*shown, "property preset 'soft' not found in 'brush'");
    delete shown;
    EXPECT_EQ(references[0]->value(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo()->itemText(0), "hard");
}

TEST_F(ReferenceEdit, aPresetLackingItsSettingsIsNotShownButDoesNotCrash)
{
    PropertyReferenceEdit edit(&parent, description(), &document);
    edit.setProperties(bound(1));
    auto broken = QSharedPointer<PropertyPreset>::create(&document, nullptr);
    broken->setPresetDescription(brushType());
    references[0]->setValueNoUndo(broken);
    // The deferred refresh meets the broken preset first and must not let an exception out into
    // Qt's event loop; the direct setProperties() call below does report it to its caller.
    QCoreApplication::processEvents();
    EXPECT_THROW(edit.setProperties(bound(1)), ErrorDoesNotExist);
}

TEST_F(ReferenceEdit, anEmptyCollectionOffersOnlyCustomSettings)
{
    document.brushes()->removeAt(0, "remove");
    // After the first removal hard has moved up to index 0.
    document.brushes()->removeAt(0, "remove");
    PropertyReferenceEdit edit(&parent, description(), &document);
    ASSERT_EQ(combo()->count(), 1);
    EXPECT_EQ(combo()->itemText(0), "(custom settings)");
    EXPECT_EQ(combo()->currentIndex(), -1);
}

TEST_F(ReferenceEdit, withoutACollectionThereIsNoEditor)
{
    EXPECT_THROW(PropertyReferenceEdit(&parent, description(), nullptr), ErrorDoesNotExist);
    GProject bare({});
    try {
        PropertyReferenceEdit edit(&parent, description(), &bare);
        FAIL() << "no error";
    } catch (const ErrorDoesNotExist& error) {
        EXPECT_EQ(error.message(), "preset collection of type 'brush' does not exist");
    }
}

TEST_F(ReferenceEdit, theFrameMayGoWithItsParentFirst)
{
    // On the heap, so that it can be deleted while the editor object lives on. The collection
    // change afterwards must not reach the deleted widgets.
    auto* host = new QWidget;
    PropertyReferenceEdit edit(host, description(), &document);
    edit.setProperties(bound(1));
    delete host;
    EXPECT_EQ(edit.widget(), nullptr);
    document.addBrush("after", 2);
    QCoreApplication::processEvents();
}

} // namespace
