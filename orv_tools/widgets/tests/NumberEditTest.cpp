/*
 * Drives the integer and decimal number edits through their inner QLineEdit and QSlider, found
 * with findChild, and checks the value, the text, the style and the signals that result. Tests
 * that depend on focus put the edit into a shown Window beside a second line edit, so that focus
 * has somewhere to go. The others work on an edit that is never shown. In each test of an edit's
 * value the slider mapping is set first, because it supplies the range that later values are held
 * to.
 */
#include "GDoubleEdit.h"
#include "GIntEdit.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

namespace {

using NumberEdits = WidgetTest;

// The edit under test is created without a parent and handed to show(), where the layout reparents
// it to the window. The window then deletes it, so the tests never do.
struct Window
{
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    QVBoxLayout* layout = new QVBoxLayout(&window);

    void show(QWidget* edit)
    {
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        // Keyboard focus needs an active window; without this line setFocus() on a child would not
        // take effect and the focus-dependent checks would fail.
        QApplication::setActiveWindow(&window);
    }
};

TEST_F(NumberEdits, setValueClampsAndKeepsAnEquivalentText)
{
    GIntEdit edit(nullptr, false, false);
    edit.setSliderMapping(GSliderMapping<int>::linear(10, 1000));
    edit.setValue(5);
    EXPECT_EQ(edit.value(), 10);
    QLineEdit* line = edit.findChild<QLineEdit*>();
    // "050" already reads as 50, so setValue(50) leaves the text alone; 60 differs from it and
    // rewrites the text. This keeps a value that comes back from outside from reformatting what
    // the user typed.
    line->setText("050");
    edit.setValue(50);
    EXPECT_EQ(line->text(), "050");
    edit.setValue(60);
    EXPECT_EQ(line->text(), "60");
}

TEST_F(NumberEdits, powersOfTwoMappingSetsTheSliderSteps)
{
    GIntEdit edit(nullptr, false, true);
    edit.setSliderMapping(GSliderMapping<int>::powersOfTwo(1, 4096));
    const QSlider* slider = edit.findChild<QSlider*>();
    // The slider position is the exponent: 1 is 2^0 and 4096 is 2^12, which gives positions 0 to
    // 12. A page step moves one power.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 12);
    EXPECT_EQ(slider->singleStep(), 0);
    EXPECT_EQ(slider->pageStep(), 1);
}

TEST_F(NumberEdits, typedZoomValueKeepsItsValueAndMovesTheSlider)
{
    Window w;
    auto* edit = new GIntEdit(nullptr, true, false);
    edit->setSliderMapping(GSliderMapping<int>::threeSegment(10, 5000, 4, 20, 25, 50, 100));
    edit->setValue(100);
    w.show(edit);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    EXPECT_EQ(line->text(), "100 %");
    QSignalSpy spy(edit, &GIntEdit::valueChanged);
    line->setFocus();
    line->selectAll();
    // Typing passes through "1" and "11" before "110", so only the last signal is checked. The
    // value must still be 110 after the slider has followed, which means the slider's move may not
    // write a value of its own back.
    QTest::keyClicks(line, "110");
    EXPECT_EQ(edit->value(), 110);
    EXPECT_EQ(edit->findChild<QSlider*>()->value(), 2500);
    EXPECT_EQ(spy.last().at(0).toInt(), 110);
}

TEST_F(NumberEdits, upAtTheMaximumEmitsTheMaximumAgain)
{
    Window w;
    auto* edit = new GIntEdit(nullptr, false, false);
    edit->setSliderMapping(GSliderMapping<int>::linear(0, 100));
    edit->setValue(100);
    w.show(edit);
    QSignalSpy spy(edit, &GIntEdit::valueChanged);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    line->setFocus();
    // The step up is clamped to 100, so the value does not change, yet one signal is still
    // expected. Page down then takes 10 off and adds the second signal.
    QTest::keyClick(line, Qt::Key_Up);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 100);
    QTest::keyClick(line, Qt::Key_PageDown);
    EXPECT_EQ(edit->value(), 90);
    EXPECT_EQ(spy.size(), 2);
}

TEST_F(NumberEdits, decimalCommaAndLoneMinus)
{
    Window w;
    auto* edit = new GDoubleEdit(nullptr, false);
    edit->setSliderMapping(GSliderMapping<double>::linear(-100.0, 100.0));
    edit->setValue(3.0);
    w.show(edit);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    line->setFocus();
    line->selectAll();
    // The comma is turned into a point while typing, so the text is compared as well as the value.
    QTest::keyClicks(line, "12,5");
    EXPECT_EQ(line->text(), "12.5");
    EXPECT_DOUBLE_EQ(edit->value(), 12.5);
    line->selectAll();
    // A lone minus is a possible start of a number and stays while the field has focus. Losing
    // focus brings back the text of the last complete value, 12.5.
    QTest::keyClicks(line, "-");
    EXPECT_EQ(line->text(), "-");
    w.other->setFocus();
    EXPECT_EQ(line->text(), "12.5");
}

TEST_F(NumberEdits, decimalTexts)
{
    // One decimal is shown below 100 and none from there on, and a zero decimal is dropped. 99.96
    // rounds to 100.0 and therefore appears as "100".
    const std::pair<double, const char*> cases[] = {{12.0, "12"}, {12.34, "12.3"}, {99.96, "100"}, {150.4, "150"}, {0.0, "0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GDoubleEdit::textFor(value, QString()), text) << value;
    EXPECT_EQ(GDoubleEdit::textFor(250, " %"), "250 %");
}

TEST_F(NumberEdits, objectNameNamesTheLineEdit)
{
    GIntEdit edit(nullptr, false, false);
    EXPECT_EQ(edit.findChild<QLineEdit*>()->objectName(), "GNumberEdit.lineedit");
    // Renaming the edit renames the existing line edit with it; the count of one shows that no
    // second one was made.
    edit.setObjectName("zoom");
    EXPECT_EQ(edit.findChild<QLineEdit*>()->objectName(), "zoomLineEdit");
    EXPECT_EQ(edit.findChildren<QLineEdit*>().size(), 1);
}

TEST_F(NumberEdits, wheelOverTheSliderScrollsTheSurroundingArea)
{
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* edit = new GIntEdit(nullptr, false, false);
    edit->setSliderMapping(GSliderMapping<int>::linear(0, 100));
    edit->setValue(50);
    layout->addWidget(edit);
    // The spacing makes the content far taller than the 200 pixel area, so there is something to
    // scroll.
    layout->addSpacing(2000);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    QSlider* slider = edit->findChild<QSlider*>();
    const QPointF centre = slider->mapTo(&area, QPointF(slider->width() / 2.0, slider->height() / 2.0));
    // The event enters through the window system, so it travels up the parents as a real one does.
    // An angle of -120 is one notch down; the slider has to leave it unhandled for the scroll area
    // to receive it.
    QWindowSystemInterface::handleWheelEvent(area.windowHandle(), centre, area.mapToGlobal(centre), QPoint(), QPoint(0, -120));
    QWindowSystemInterface::flushWindowSystemEvents();
    EXPECT_EQ(edit->value(), 50);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

TEST_F(NumberEdits, fieldLooksLikeALabelWithoutFocus)
{
    Window w;
    auto* edit = new GIntEdit(nullptr, false, false);
    edit->setSliderMapping(GSliderMapping<int>::linear(0, 100));
    w.show(edit);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    EXPECT_TRUE(line->styleSheet().startsWith("border:none"));
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "500");   // out of range: intermediate
    EXPECT_TRUE(line->styleSheet().contains("#e0a0a0"));
    w.other->setFocus();
    EXPECT_TRUE(line->styleSheet().startsWith("border:none"));
}

} // namespace

namespace {

TEST_F(NumberEdits, returnCommitsByMovingTheFocusToTheSlider)
{
    Window w;
    auto* edit = new GIntEdit(nullptr, false, false);
    edit->setSliderMapping(GSliderMapping<int>::linear(0, 100));
    edit->setValue(40);
    w.show(edit);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    line->setFocus();
    line->selectAll();
    // "5" and "50" are within 0 to 100 and are taken one after the other, while "500" is not.
    // Return therefore falls back to 50, not to the 40 set at the start.
    QTest::keyClicks(line, "500");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(edit->findChild<QSlider*>()->hasFocus());
    EXPECT_EQ(line->text(), "50");
    EXPECT_EQ(edit->value(), 50);
}

TEST_F(NumberEdits, stepSliderMovesByHundredthsOfTheTravelWithoutASignal)
{
    GIntEdit edit(nullptr, false, false);
    edit.setSliderMapping(GSliderMapping<int>::linear(0, 9999));
    edit.setValue(100);
    QSignalSpy spy(&edit, &GIntEdit::valueChanged);
    // One step is worth 100 here, so three steps lead from 100 to 400. The large negative step
    // stops at the minimum.
    edit.stepSlider(3);
    EXPECT_EQ(edit.value(), 400);
    edit.stepSlider(-1000);
    EXPECT_EQ(edit.value(), 0);
    EXPECT_EQ(spy.size(), 0);
}

} // namespace
