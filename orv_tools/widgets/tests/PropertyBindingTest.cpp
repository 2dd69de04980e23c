/*
 * Checks the link between a number edit and a property given by object and name: the edit shows
 * the value, follows its notify signal and writes user changes back. The fixture supplies an edit
 * for 0 to 100, and userSets() plays the user by moving its slider. Model offers a property with a
 * notify signal, one without and one holding text, and counts its listeners so that leftover or
 * doubled connections show up. The last test runs plugged-in checks without any edit.
 */
#include "GIntEdit.h"
#include "GPluggableValidator.h"
#include "LogCapture.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int plain READ plain WRITE setPlain)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    int value() const { return m_value; }
    void setValue(int v)
    {
        m_value = v;
        emit valueChanged(v);
    }
    int plain() const { return m_plain; }
    void setPlain(int v) { m_plain = v; }
    QString text() const { return m_text; }
    void setText(const QString& t)
    {
        m_text = t;
        emit textChanged(t);
    }
    // receivers() is protected in QObject, so the count has to be offered from inside the class.
    int followers() const { return receivers(SIGNAL(valueChanged(int))); }

signals:
    void valueChanged(int value);
    void textChanged(const QString& text);

private:
    int m_value = 0;
    int m_plain = 0;
    QString m_text;
};

class Binding : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        edit = std::make_unique<GIntEdit>(nullptr, false, false);
        edit->setSliderMapping(GSliderMapping<int>::linear(0, 100));
    }
    // A user edit: the slider moved to the position of the value.
    void userSets(int value)
    {
        // The mapping must equal the one set in SetUp(), or the position would stand for another
        // value. QSlider signals only a changed position, so a test has to pass a value that
        // differs from the current one.
        edit->findChild<QSlider*>()->setValue(GSliderMapping<int>::linear(0, 100).positionOf(value));
    }

    // Belongs to the fixture and so outlives the models declared in the test bodies; it has to
    // cope with a bound object that is already gone.
    std::unique_ptr<GIntEdit> edit;
};

TEST_F(Binding, showsFollowsAndWritesBack)
{
    Model model;
    model.setValue(42);
    edit->bindProperty(&model, "value", false);
    EXPECT_EQ(edit->value(), 42);
    model.setValue(7);
    EXPECT_EQ(edit->value(), 7);
    userSets(30);
    EXPECT_EQ(model.value(), 30);
}

TEST_F(Binding, writeOnlyNeitherShowsNorFollows)
{
    Model model;
    model.setValue(42);
    // With true as the last argument the edit only writes: it keeps its 0, makes no connection,
    // and still passes the user's 30 on.
    edit->bindProperty(&model, "value", true);
    EXPECT_EQ(edit->value(), 0);
    EXPECT_EQ(model.followers(), 0);
    model.setValue(7);
    EXPECT_EQ(edit->value(), 0);
    userSets(30);
    EXPECT_EQ(model.value(), 30);
}

TEST_F(Binding, propertyWithoutNotifyLogsOnceAndShowsItOnce)
{
    Model model;
    model.setPlain(12);
    // Without a notify signal there is nothing to follow. The value is read once while binding, so
    // the later 13 goes unseen, but writing back works as usual.
    const QString logged = loggedMessage([&] { edit->bindProperty(&model, "plain", false); });
    // Each piece is followed by the stream's separator.
    EXPECT_EQ(logged.toStdString(), "connection to property plain failed. ");
    EXPECT_EQ(edit->value(), 12);
    model.setPlain(13);
    EXPECT_EQ(edit->value(), 12);
    userSets(20);
    EXPECT_EQ(model.plain(), 20);
}

TEST_F(Binding, repeatedBindingMakesOneConnection)
{
    Model model;
    edit->bindProperty(&model, "value", false);
    edit->bindProperty(&model, "value", false);
    EXPECT_EQ(model.followers(), 1);
    // Making the same connection by hand must also find the existing one and not add a second.
    connectPropertyToSlot(&model, "value", edit.get(), "updateWidget(int)");
    EXPECT_EQ(model.followers(), 1);
}

TEST_F(Binding, unconvertibleTextShowsZero)
{
    Model model;
    model.setText("abc");
    // Starting from 5 shows that the failed conversion really sets 0 and does not just leave the
    // old value.
    edit->setValue(5);
    edit->bindProperty(&model, "text", false);
    EXPECT_EQ(edit->value(), 0);
}

TEST_F(Binding, rebindingFollowsAndWritesOnlyTheNewObject)
{
    Model first, second;
    edit->bindProperty(&first, "value", false);
    edit->bindProperty(&second, "value", false);
    EXPECT_EQ(first.followers(), 0);
    first.setValue(3);
    // The edit shows the 0 it read from the second model when it was bound; the 3 set on the first
    // no longer arrives.
    EXPECT_EQ(edit->value(), 0);
    second.setValue(4);
    EXPECT_EQ(edit->value(), 4);
    userSets(50);
    EXPECT_EQ(second.value(), 50);
    EXPECT_EQ(first.value(), 3);
}

TEST_F(Binding, nameFromATemporaryBufferSurvives)
{
    Model model;
    {
        QByteArray name("value");
        edit->bindProperty(&model, name.constData(), false);
        // Overwriting the buffer before it is freed makes a kept pointer show at once: the write
        // would then go to "xxxxx". The edit has to hold its own copy of the name.
        name.fill('x');
    }
    userSets(60);
    EXPECT_EQ(model.value(), 60);
}

TEST_F(Binding, destroyedObjectIsNotWritten)
{
    auto model = std::make_unique<Model>();
    edit->bindProperty(model.get(), "value", false);
    model.reset();
    // The write has no target any more and is dropped, while the edit itself still takes the new
    // value.
    userSets(60);
    EXPECT_EQ(edit->value(), 60);
}

// One check reports an error and the other a warning, and both put the value into the message to
// prove that they received it.
class Checks : public QObject
{
public:
    GValidationStateList first(QObject*, int value) { return errorList(QStringLiteral("first %1").arg(value)); }
    GValidationStateList second(QObject*, int value) { return warningList("w", QStringLiteral("second %1").arg(value)); }
};

// The validator part is a mixin and needs no real widget; any QObject can be handed to the checks.
class CheckedWidget : public QObject, public GPluggableValidator<int>
{
};

TEST_F(Binding, pluggedChecksRunInOrderAndAllRun)
{
    Checks checks;
    CheckedWidget widget;
    widget.addValidator(&checks, &Checks::first);
    widget.addValidator(&checks, &Checks::second);
    const GValidationStateList states = widget.runValidators(&widget, 5);
    // The error from the first check does not stop the second, and the results keep the order in
    // which the checks were added.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0].message(), "first 5");
    EXPECT_EQ(states[1].message(), "second 5");
}

} // namespace

#include "PropertyBindingTest.moc"
