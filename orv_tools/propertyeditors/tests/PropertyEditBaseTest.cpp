/*
 * Tests the binding, refresh and write logic shared by the property editors, without a real input
 * widget. RecordingEdit appends a word to a log for each display state it is asked to show, and
 * the tests compare that log. Binding refreshes at once, while a change of a bound property only
 * schedules a refresh, so tests call processEvents() before they expect a new entry. Writes are
 * checked through the property values and the undo stack of the fixture's document.
 */
#include "EditorTestDocument.h"
#include "PropertyDescriptionInt.h"
#include "PropertyDouble.h"
#include "PropertyEditT.h"
#include "PropertyEnum.h"
#include "PropertyInt.h"
#include "PropertyListT.h"
#include "PropertyPresetCollection.h"
#include "PropertyReference.h"
#include "PropertyString.h"
#include "WidgetTestSupport.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>
#include <QPointer>
#include <QUndoStack>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// Records which display state each refresh chose; the widget is a plain placeholder.
template <typename P, typename T>
class RecordingEdit : public PropertyEditT<P, T>
{
public:
    RecordingEdit(const PropertyDescription* description, GProject* project, QStringList* log)
        : PropertyEditT<P, T>(description, project), m_widget(new QWidget), m_log(log)
    {
    }
    // The QPointer is null if dropWidget() has already deleted the widget, so this delete then
    // does nothing.
    ~RecordingEdit() override { delete m_widget; }

    QWidget* widget() const override { return m_widget; }
    void showNoProperty() override { m_log->append("none"); }
    void showMultipleValues() override { m_log->append("multiple"); }
    void showValue() override { m_log->append("value"); }
    void observableChanged(Observable* changed) override
    {
        // Counts before forwarding, so notices shows how often the editor was told, independent of
        // how often it redrew.
        ++notices;
        PropertyEditT<P, T>::observableChanged(changed);
    }
    void dropWidget() { delete m_widget; }

    int notices = 0;

private:
    QPointer<QWidget> m_widget;
    // Not owned. Several editors in one test may write to the same log, which is why some checks
    // look only at its last entry.
    QStringList* m_log;
};

using IntEdit = RecordingEdit<PropertyInt, int>;

class PropertyEditBase : public WidgetTest
{
protected:
    // Must stay above counts: members are initialised in declaration order, and the initialiser of
    // counts reads this document.
    EditorTestDocument document;
    QStringList log;
    QList<PropertyInt*> counts = document.members<PropertyInt>("count");
    QUndoStack* stack() { return document.undoStack(); }
    void setCounts(int a, int b, int c)
    {
        counts[0]->setValueNoUndo(a);
        counts[1]->setValueNoUndo(b);
        counts[2]->setValueNoUndo(c);
    }
};

TEST_F(PropertyEditBase, bindingChoosesTheDisplayStateAtOnce)
{
    struct Case { const char* name; QList<int> values; const char* expected; };
    // In the last case the first two values agree, so comparing only one pair would wrongly give
    // "value".
    const Case cases[] = {
        {"empty", {}, "none"},
        {"one", {7}, "value"},
        {"two equal", {7, 7}, "value"},
        {"one of three differs", {7, 7, 8}, "multiple"},
    };
    for (const Case& c : cases) {
        log.clear();
        IntEdit edit(itemDescription("count"), &document, &log);
        QList<Property*> bound;
        for (int i = 0; i < c.values.size(); ++i) {
            // The values are set before the editor is bound, so they cause no notice and the log
            // holds just the entry from setProperties().
            counts[i]->setValueNoUndo(c.values[i]);
            bound.append(counts[i]);
        }
        edit.setProperties(bound);
        EXPECT_EQ(log, QStringList{c.expected}) << c.name;
    }
}

TEST_F(PropertyEditBase, theSameListTwiceObservesEachPropertyOnce)
{
    IntEdit edit(itemDescription("count"), &document, &log);
    const QList<Property*> bound{counts[0], counts[1]};
    edit.setProperties(bound);
    // The second bind must replace the observation, not add to it; otherwise the single change
    // below would count two notices.
    edit.setProperties(bound);
    EXPECT_EQ(log, (QStringList{"value", "value"}));
    counts[0]->setValueNoUndo(4);
    EXPECT_EQ(edit.notices, 1);
}

TEST_F(PropertyEditBase, noticesBeforeTheEventLoopRunGiveOneRefresh)
{
    IntEdit edit(itemDescription("count"), &document, &log);
    edit.setProperties(document.properties("count"));
    // Drops the entry made by the bind, so that only refreshes caused by changes remain.
    log.clear();
    setCounts(1, 2, 3);
    EXPECT_EQ(edit.notices, 3);
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::processEvents();
    // The state is worked out when the refresh runs, not per notice: after 1, 2, 3 the log gains
    // one "multiple", and after 5, 5, 5 one "value".
    EXPECT_EQ(log, QStringList{"multiple"});
    setCounts(5, 5, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"multiple", "value"}));
}

TEST_F(PropertyEditBase, aScheduledRefreshDiesWithTheEditorOrItsWidget)
{
    auto edit = std::make_unique<IntEdit>(itemDescription("count"), &document, &log);
    edit->setProperties({counts[0]});
    counts[0]->setValueNoUndo(9);
    // Destroys the editor while its refresh is still pending. The log must keep only the entry
    // from the bind.
    edit.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"value"});

    IntEdit orphan(itemDescription("count"), &document, &log);
    orphan.setProperties({counts[0]});
    // Here the editor lives on but its widget is gone, so the refresh for the value 10 must not
    // reach showValue().
    orphan.dropWidget();
    counts[0]->setValueNoUndo(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"value", "value"}));
}

TEST_F(PropertyEditBase, aBoundPropertyDeletedByUndoDropsOut)
{
    // Static because the document is a fixture member and is destroyed after the test body; a
    // plain local would be gone by then.
    static PropertyDescriptionInt entryCount("count", "Count", "");
    auto* list = document.addProperty("entries", new PropertyListT<PropertyStructDynamic>(&document, false, "entry"));
    list->append(new PropertyStructDynamic(&document, {&entryCount}), "add entry");
    IntEdit edit(&entryCount, &document, &log);
    edit.setProperties({counts[0], list->at(0)->property("count")});
    stack()->undo();
    // A new edit drops the redo step, the last owner of the removed entry.
    counts[1]->setValue(77, "other edit");
    // Checked before the event loop runs: the deleted property has to leave the list at once,
    // since a later access would use a dead pointer.
    EXPECT_EQ(edit.boundProperties(), QList<Property*>{counts[0]});
    QCoreApplication::processEvents();
    // The second "value" is the refresh for the one property left. The write of 77 went to
    // counts[1], which is not bound.
    EXPECT_EQ(log, (QStringList{"value", "value"}));
    edit.setProperties({});
    EXPECT_EQ(log.last(), "none");
}

TEST_F(PropertyEditBase, anEmptyToolTipLeavesTheWidgetsOwn)
{
    class ToolTipEdit : public IntEdit
    {
    public:
        using IntEdit::IntEdit;
        // Makes the base's applyToolTip() callable from the test.
        void apply() { applyToolTip(); }
    };
    static PropertyDescriptionInt quiet("quiet", "Quiet", "");
    static PropertyDescriptionInt helpful("helpful", "Helpful", "Explains it");
    ToolTipEdit withTip(&helpful, &document, &log);
    ToolTipEdit without(&quiet, &document, &log);
    without.widget()->setToolTip("own");
    withTip.apply();
    without.apply();
    EXPECT_EQ(withTip.widget()->toolTip(), "Explains it");
    EXPECT_EQ(without.widget()->toolTip(), "own");
}

TEST_F(PropertyEditBase, writesChangeOnlyDifferingPropertiesAsOneUndoStep)
{
    struct Case { const char* name; QList<int> before; int count; const char* text; int children; };
    // Writing 4 over 4, 4, 9 touches only the third property, so it is a plain command without
    // children. Over 1, 2, 3 all differ, giving a frame with 3 + 2 = 5 children.
    const Case cases[] = {
        {"unchanged", {4, 4, 4}, 0, "", 0},
        {"one of three differs", {4, 4, 9}, 1, "'Count' change", 0},
        {"three differ", {1, 2, 3}, 1, "'Count' change (3x)", 5},
    };
    for (const Case& c : cases) {
        // Empties the stack so that index 0 is the command of this case.
        stack()->clear();
        setCounts(c.before[0], c.before[1], c.before[2]);
        IntEdit edit(itemDescription("count"), &document, &log);
        edit.setProperties(document.properties("count"));
        edit.setValue(4);
        ASSERT_EQ(stack()->count(), c.count) << c.name;
        for (PropertyInt* count : counts)
            EXPECT_EQ(count->value(), 4) << c.name;
        if (c.count == 0)
            continue;
        EXPECT_EQ(stack()->text(0), c.text) << c.name;
        // The bulk frame adds a start and an end command around the three writes.
        EXPECT_EQ(stack()->command(0)->childCount(), c.children) << c.name;
        // One undo must bring back all three old values, also where they differed from each other.
        stack()->undo();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(counts[i]->value(), c.before[i]) << c.name;
    }
}

TEST_F(PropertyEditBase, aWriteWithNothingBoundDoesNothing)
{
    IntEdit edit(itemDescription("count"), &document, &log);
    edit.setProperties({});
    edit.setValue(3);
    EXPECT_EQ(stack()->count(), 0);
}

TEST_F(PropertyEditBase, withoutProjectSeveralWritesGoToTheFirstPropertysProject)
{
    setCounts(1, 2, 3);
    // With a null project the editor has to find an undo stack through the bound properties; the
    // step is expected in the document they belong to.
    IntEdit edit(itemDescription("count"), nullptr, &log);
    edit.setProperties(document.properties("count"));
    edit.setValue(8);
    ASSERT_EQ(stack()->count(), 1);
    EXPECT_EQ(stack()->text(0), "'Count' change (3x)");
}

TEST_F(PropertyEditBase, equalityFollowsEachValueType)
{
    const double nan = std::nan("");
    auto doubles = document.members<PropertyDouble>("ratio");
    RecordingEdit<PropertyDouble, double> doubleEdit(itemDescription("ratio"), &document, &log);
    // NaN is unequal to itself. One bound NaN has nothing to be compared with and shows as a
    // value; two of them count as differing.
    doubles[0]->setValueNoUndo(nan);
    doubleEdit.setProperties({doubles[0]});
    doubles[1]->setValueNoUndo(nan);
    doubleEdit.setProperties({doubles[0], doubles[1]});
    EXPECT_EQ(log, (QStringList{"value", "multiple"}));

    auto enums = document.members<PropertyEnum>("format");
    RecordingEdit<PropertyEnum, PropertyEnumElement> enumEdit(itemDescription("format"), &document, &log);
    // Same name "png" as the default but another display text, so equality of enum elements takes
    // in both parts.
    enums[1]->setValueNoUndo(PropertyEnumElement("Portable Network Graphics", "png"));
    enumEdit.setProperties({enums[0], enums[1]});
    EXPECT_EQ(log.last(), "multiple");

    // Presets compare by identity: equal settings are still another preset.
    auto references = document.members<PropertyReference>("brush");
    const auto first = document.addBrush("soft", 3);
    const auto second = document.addBrush("also soft", 3);
    references[0]->setValueNoUndo(first);
    RecordingEdit<PropertyReference, QSharedPointer<PropertyPreset>> referenceEdit(itemDescription("brush"),
                                                                                   &document, &log);
    referenceEdit.setProperties({references[0]});
    referenceEdit.setValue(second);
    // Both presets have size 3, yet the write is not skipped as unchanged.
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_EQ(references[0]->value(), second);
}

TEST_F(PropertyEditBase, aTypeConflictKeepsThePreviousBinding)
{
    IntEdit edit(itemDescription("count"), &document, &log);
    edit.setProperties({counts[0]});
    // A plain EXPECT_THROW could not check the message text.
    try {
        edit.setProperties({counts[1], document.item(0)->property("title")});
        FAIL() << "no error";
    } catch (const ErrorTypeConflict& error) {
        EXPECT_EQ(error.message(), "property editor: type conflict in multi-selection'");
    }
    EXPECT_THROW(edit.setProperties({nullptr}), ErrorTypeConflict);
    // counts[1] was valid and came first in the rejected list, yet it is not bound: a list must be
    // checked in full before the old binding is given up. The log shows that a failed bind does
    // not refresh either.
    EXPECT_EQ(edit.boundProperties(), QList<Property*>{counts[0]});
    EXPECT_EQ(log, QStringList{"value"});
}

} // namespace
