/*
 * Tests the family of editable combo boxes: plain text, double, int, unsigned and enum. A text
 * entered in the field is checked for its type and by added validators; messages go to the popup
 * icon and colour the text, and an accepted value is announced by signals and written to a bound
 * property. The tests follow that path from both ends, by typing into the line edit and by setting
 * values from code. They also pin down how empty text, external errors and the multi state bypass
 * or replace the ordinary check.
 */
#include "EnumSource.h"
#include "GDoubleComboBox.h"
#include "GEnumComboBox.h"
#include "GIntComboBox.h"
#include "GPopupIcon.h"
#include "GUIntComboBox.h"
#include "PropertyDescriptionEnum.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Starts at 1.0, so a newly bound box has a value to show, and emits on each write, so the box
// hears its own writes too.
class ValueModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
public:
    double scale() const { return m_scale; }
    void setScale(double s)
    {
        m_scale = s;
        emit scaleChanged(s);
    }

signals:
    void scaleChanged(double scale);

private:
    double m_scale = 1.0;
};

// Gives a warning and never an error, which lets a test tell the two levels apart: 10 passes
// silently, 11 is the first value to warn.
class WarnAboveTen
{
public:
    GValidationStateList checkInt(QObject*, int value) { return value > 10 ? warningList("big", "large") : GValidationStateList(); }
};

using ComboBoxes = WidgetTest;

// Keeps the order in which the icon holds its states, so comparing lists checks the order and
// number of messages as well as their texts.
QStringList messages(const GPopupIcon* icon)
{
    QStringList texts;
    for (const GValidationState& state : icon->states())
        texts.append(state.message());
    return texts;
}

// Replaces the whole text with one edit, as a paste does.
void type(QComboBox& box, const QString& text)
{
    box.lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box.lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(box.lineEdit(), text);
}

TEST_F(ComboBoxes, typedTextsAreCheckedByType)
{
    // An empty message means the text is valid. The notifications count the valueChanged signal
    // without arguments, which must stay silent for a refused text.
    struct Case
    {
        const char* kind;
        QString text;
        QString message;
        int notifications;
    };
    // Blanks around a number are accepted, a decimal comma is not. 4294967295 is the largest
    // 32-bit unsigned value and must still pass.
    const Case cases[] = {
        {"plain", "", "Value must not be empty", 0},
        {"plain", "x", "", 1},
        {"double", "abc", "Value must be an floating point number", 0},
        {"double", " 2.5 ", "", 1},
        {"double", "2,5", "Value must be an floating point number", 0},
        {"double", "", "Value must not be empty", 0},
        {"int", "-3", "", 1},
        {"int", "3.5", "Value must be an integer number", 0},
        {"uint", "-3", "Value must be a positive integer number", 0},
        {"uint", "4294967295", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.text.toStdString() + "'");
        std::unique_ptr<GComboBox> box;
        if (QLatin1String(c.kind) == "plain")
            box = std::make_unique<GComboBox>(nullptr);
        else if (QLatin1String(c.kind) == "double")
            box = std::make_unique<GDoubleComboBox>(nullptr);
        else if (QLatin1String(c.kind) == "int")
            box = std::make_unique<GIntComboBox>(nullptr);
        else
            box = std::make_unique<GUIntComboBox>(nullptr);
        box->setEditable(true);
        // A text that differs from each case is put in before the spy exists. Without it, the case
        // with an empty text would change nothing and trigger no check.
        box->setEditText("0");
        QSignalSpy notified(box.get(), qOverload<>(&GComboBox::valueChanged));
        box->lineEdit()->selectAll();
        // Inserting over the selection changes the text once, so a valid text gives exactly one
        // notification. Sent as single keys, " 2.5 " would pass through several texts.
        box->lineEdit()->insert(c.text);
        EXPECT_EQ(messages(box->popupIcon()), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(box->isValid(), c.message.isEmpty());
        EXPECT_EQ(notified.size(), c.notifications);
        const QColor expected = c.message.isEmpty() ? box->palette().color(QPalette::Text) : QColor(Qt::red);
        EXPECT_EQ(box->lineEdit()->palette().color(QPalette::Text), expected);
        // A message also widens the right text margin to 24, and a valid text has to take it back
        // to 0.
        EXPECT_EQ(box->lineEdit()->textMargins().right(), c.message.isEmpty() ? 0 : 24);
    }
}

TEST_F(ComboBoxes, doubleBoxAnnouncesAndWritesTheNumber)
{
    ValueModel model;
    GDoubleComboBox box(nullptr);
    box.setEditable(true);
    box.bindProperty(&model, "scale", false);
    EXPECT_EQ(box.currentText(), "1");
    QSignalSpy numbers(&box, qOverload<double>(&GDoubleComboBox::valueChanged));
    type(box, " 2.5 ");
    // The text arrives key by key, so values on the way such as 2 may be announced too. Only the
    // last signal is sure to carry 2.5.
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_EQ(numbers.last().at(0).toDouble(), 2.5);
    EXPECT_EQ(model.scale(), 2.5);

    box.setEnabled(false);
    // While the box is disabled, its text may drift from the model without a write. Enabling it
    // drops the "4" and shows the model's 2.5 again.
    box.setEditText("4");
    EXPECT_EQ(model.scale(), 2.5);
    box.setEnabled(true);
    EXPECT_EQ(box.currentText(), "2.5");
}

TEST_F(ComboBoxes, choosingAnItemShowsItsNumberOnlyWithAnEditField)
{
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        GDoubleComboBox box(nullptr);
        box.setEditable(editable);
        box.addItem("one", 1.0);
        box.addItem("tenth", 0.1);
        QSignalSpy numbers(&box, qOverload<double>(&GDoubleComboBox::valueChanged));
        box.setCurrentIndex(1);
        // With an edit field, the item's label "tenth" is replaced by its number, "0.1", and the
        // number is announced once. Without one, the signal with the number stays silent.
        if (editable) {
            EXPECT_EQ(box.currentText(), "0.1");
            ASSERT_EQ(numbers.size(), 1);
            EXPECT_EQ(numbers.at(0).at(0).toDouble(), 0.1);
        } else {
            EXPECT_TRUE(numbers.isEmpty());
        }
    }
}

TEST_F(ComboBoxes, emptyTextStandsForTheEmptyValue)
{
    GIntComboBox intBox(nullptr);
    // Empty text becomes valid here and reads as 7, so the usual message about an empty value must
    // not appear.
    intBox.setAllowEmpty(true, 7);
    GUIntComboBox uintBox(nullptr);
    uintBox.setAllowEmpty(true, 7);
    QSignalSpy ints(&intBox, qOverload<int>(&GIntComboBox::valueChanged));
    QSignalSpy uints(&uintBox, qOverload<unsigned int>(&GUIntComboBox::valueChanged));
    type(intBox, "12");
    // The 12 typed before makes this a real change from a different number, so the last signal is
    // known to come from emptying the field.
    type(intBox, "");
    type(uintBox, "12");
    type(uintBox, "");
    EXPECT_EQ(ints.last().at(0).toInt(), 7);
    EXPECT_EQ(intBox.value(), 7);
    EXPECT_EQ(uints.last().at(0).toUInt(), 7u);
    EXPECT_EQ(uintBox.value(), 7u);
    EXPECT_TRUE(intBox.isValid());
    EXPECT_TRUE(uintBox.isValid());
}

TEST_F(ComboBoxes, aWarningColoursTheTextButTheValueIsStillAnnounced)
{
    WarnAboveTen checks;
    GIntComboBox box(nullptr);
    box.addValidator(&checks, &WarnAboveTen::checkInt);
    QSignalSpy ints(&box, qOverload<int>(&GIntComboBox::valueChanged));
    type(box, "11");
    EXPECT_EQ(box.popupIcon()->highestLevel(), GValidationState::WarningLevel);
    // A warning colours the text in the same red as an error, so the colour alone does not tell
    // whether the value was accepted.
    EXPECT_EQ(box.lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
    ASSERT_FALSE(ints.isEmpty());
    EXPECT_EQ(ints.last().at(0).toInt(), 11);
}

TEST_F(ComboBoxes, externalErrorsFromTexts)
{
    GComboBox box(nullptr);
    // An empty but non-null string is an error with a blank message, while the null string further
    // down removes the error. The two must not be treated alike.
    box.setError(QString(""));
    EXPECT_EQ(box.popupIcon()->highestLevel(), GValidationState::ErrorLevel);
    EXPECT_EQ(messages(box.popupIcon()), QStringList{""});
    EXPECT_FALSE(box.isValid());
    box.setError(QString());
    EXPECT_FALSE(box.popupIcon()->hasStates());
    EXPECT_TRUE(box.isValid());
}

TEST_F(ComboBoxes, multiStateEmptiesTheFieldUntilTheUserTypes)
{
    GIntComboBox box(nullptr);
    box.setError(QString("from outside"));
    box.setValue(5);
    // The empty field would normally be refused and the outside error is still set, yet the multi
    // state must show neither and count as valid.
    box.setMultiState(true, "several");
    EXPECT_TRUE(box.isMulti());
    EXPECT_EQ(box.currentText(), "");
    EXPECT_EQ(box.lineEdit()->placeholderText(), "several");
    EXPECT_FALSE(box.popupIcon()->hasStates());
    EXPECT_TRUE(box.isValid());
    // One key is enough to end the multi state, and the placeholder has to go with it.
    QTest::keyClicks(box.lineEdit(), "8");
    EXPECT_FALSE(box.isMulti());
    EXPECT_EQ(box.lineEdit()->placeholderText(), "");
}

TEST_F(ComboBoxes, newIntBoxAsksForAValueAndASetValueIsAnnouncedTwice)
{
    GIntComboBox box(nullptr);
    EXPECT_EQ(box.currentText(), "");
    // The check runs at construction, so a new box is marked before anyone has touched it.
    EXPECT_EQ(messages(box.popupIcon()), QStringList{"Value must not be empty"});
    QSignalSpy ints(&box, qOverload<int>(&GIntComboBox::valueChanged));
    box.setValue(5);
    // One setValue on the empty box gives two signals with the same number, and setting it again
    // gives none. Receivers have to cope with the repeat.
    ASSERT_EQ(ints.size(), 2);
    EXPECT_EQ(ints.at(0).at(0).toInt(), 5);
    EXPECT_EQ(ints.at(1).at(0).toInt(), 5);
    box.setValue(5);
    EXPECT_EQ(ints.size(), 2);
    EXPECT_TRUE(box.isValid());
}

TEST_F(ComboBoxes, unsignedSetValueOverAStaleTextShowsTheValue)
{
    GUIntComboBox box(nullptr);
    box.addItem("512", 512u);
    box.addItem("1024", 1024u);
    box.setValue(1024);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), "1024");
    // In an editable QComboBox, typing does not select another item, so row 1 can still be current
    // when 1024 is set again. The box cannot rely on an index change to replace the "99".
    type(box, "99");
    QSignalSpy uints(&box, qOverload<unsigned int>(&GUIntComboBox::valueChanged));
    box.setValue(1024);
    EXPECT_EQ(box.currentText(), "1024");
    EXPECT_EQ(box.value(), 1024u);
    ASSERT_FALSE(uints.isEmpty());
    EXPECT_EQ(uints.last().at(0).toUInt(), 1024u);
}

TEST_F(ComboBoxes, enumBoxListsTheDescriptionAndWritesKeys)
{
    PropertyDescriptionEnum description("mode", "Mode", "");
    // The first argument is the text shown, the second the key. The property and the signal carry
    // keys, so "careful" in the model selects row 1, which reads "Careful".
    description.addElement("Fast", "fast");
    description.addElement("Careful", "careful");
    QObject model;
    model.setProperty("mode", "careful");
    GEnumComboBox box(nullptr);
    box.setEnumSource(EnumSource(description));
    box.bindProperty(&model, "mode", false);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "Fast");
    EXPECT_EQ(box.currentIndex(), 1);
    QSignalSpy keys(&box, qOverload<QString>(&GEnumComboBox::valueChanged));
    box.setCurrentIndex(0);
    EXPECT_EQ(model.property("mode").toString(), "fast");
    EXPECT_EQ(keys.last().at(0).toString(), "fast");

    box.setItemEnabled("careful", false);
    // A key that no item has must be ignored and leave the other items as they are.
    box.setItemEnabled(QString("unknown"), false);
    const auto* items = qobject_cast<QStandardItemModel*>(box.model());
    EXPECT_FALSE(items->item(1)->isEnabled());
    EXPECT_TRUE(items->item(0)->isEnabled());
}

} // namespace

#include "ComboBoxTest.moc"
