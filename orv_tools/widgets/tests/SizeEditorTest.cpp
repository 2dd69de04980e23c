/*
 * Tests the size and point editors by typing into them and watching their signals and a bound
 * property. SizeModel stands at the far end of the binding and counts writes, which tells a value
 * that was never written from one written unchanged. The tests separate setting a size from code,
 * which must stay silent, from user input, which is checked, announced and written. Widgets are
 * made anew for each case, so no validation state carries over.
 */
#include "GIntComboBox.h"
#include "GPointEditWidget.h"
#include "GPopupIcon.h"
#include "GSizeWidget.h"
#include "WidgetTestSupport.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// setSize() counts and announces every call, even one with the same size, so a needless write back
// from the widget shows up in the counter.
class SizeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)
public:
    QSize size() const { return m_size; }
    void setSize(const QSize& s)
    {
        ++writes;
        m_size = s;
        emit sizeChanged(s);
    }
    int writes = 0;

signals:
    void sizeChanged(const QSize& size);

private:
    QSize m_size{16, 16};
};

using SizeEditors = WidgetTest;

// Replaces the whole text as a user would. keyClicks() with an empty string sends no key, so
// clearing the field needs Delete on the selection.
void type(GIntComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(box->lineEdit(), text);
}

TEST_F(SizeEditors, setValueIsSilentAndAChosenWidthAnnouncesTheSize)
{
    SizeModel model;
    GSizeWidget widget(nullptr);
    widget.bindProperty(&model, "size", true);
    QSignalSpy spy(&widget, &GSizeWidget::sizeChanged);
    widget.setValue(QSize(512, 256));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(model.writes, 0);
    // Choosing an entry stands for user input, unlike setValue() above. The height of 256 is kept,
    // so the result is 1024 by 256.
    widget.widthBox()->setCurrentIndex(widget.widthBox()->findData(1024));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toSize(), QSize(1024, 256));
    EXPECT_EQ(model.size(), QSize(1024, 256));
}

TEST_F(SizeEditors, squareModeTakesTheWidthForBothSides)
{
    GSizeWidget widget(nullptr);
    widget.setValue(QSize(512, 256));
    widget.setSquared(true);
    EXPECT_TRUE(widget.heightBox()->isHidden());
    QSignalSpy spy(&widget, &GSizeWidget::sizeChanged);
    // The keys arrive one at a time, so "6" may be announced before "64". Only the last signal is
    // compared.
    type(widget.widthBox(), "64");
    EXPECT_EQ(spy.last().at(0).toSize(), QSize(64, 64));
    EXPECT_EQ(widget.value(), QSize(64, 64));
}

TEST_F(SizeEditors, failedDimensionCarriesTheInvalidSizeAndWritesNothing)
{
    SizeModel model;
    GSizeWidget widget(nullptr);
    widget.setValue(QSize(512, 256));
    widget.bindProperty(&model, "size", true);
    QSignalSpy spy(&widget, &GSizeWidget::sizeChanged);
    // A zero width announces nothing by itself. The valid height typed next does announce, but
    // because the width is still wrong the signal carries QSize(-1, -1) and the model is not
    // written.
    type(widget.widthBox(), "0");
    EXPECT_TRUE(spy.isEmpty());
    type(widget.heightBox(), "64");
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toSize(), QSize(-1, -1));
    EXPECT_EQ(model.writes, 0);
}

TEST_F(SizeEditors, dimensionMessagesForZeroAndEmpty)
{
    const QString message = "Size must be a positive integer value";
    struct Case
    {
        QString text;
        bool allowEmpty;
        QStringList expected;
    };
    // Allowing empty text lifts only the empty message; zero stays an error either way. Comparing
    // whole lists also catches a message shown twice.
    const Case cases[] = {
        {"0", false, {message}},
        {"0", true, {message}},
        {"", false, {"Value must not be empty"}},
        {"", true, {}},
        {"128", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.allowEmpty ? " allowed" : ""));
        GSizeWidget widget(nullptr);
        widget.setValue(QSize(32, 32));
        widget.setAllowEmpty(c.allowEmpty);
        type(widget.widthBox(), c.text);
        QStringList shown;
        for (const GValidationState& state : widget.widthBox()->popupIcon()->states())
            shown.append(state.message());
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(SizeEditors, anEmptyDimensionFailsTheCheckUnlessAllowed)
{
    GSizeWidget widget(nullptr);
    widget.setAllowEmpty(false);
    widget.setValue(QSize(32, 32));
    // The box's own empty check hides the dimension check for an empty text unless empty
    // text is allowed, so the check is driven directly.
    EXPECT_FALSE(hasNoErrors(widget.widthBox()->runValidators(nullptr, -1)));
    widget.setAllowEmpty(true);
    EXPECT_TRUE(hasNoErrors(widget.widthBox()->runValidators(nullptr, -1)));
    EXPECT_FALSE(hasNoErrors(widget.widthBox()->runValidators(nullptr, 0)));
}

TEST_F(SizeEditors, hidingTheHeightHidesTheTimesSign)
{
    GSizeWidget widget(nullptr);
    widget.show();
    // Takes the first label found, so the test relies on the times sign being that label. The
    // widget is shown first because isVisible() is false for children of a hidden window.
    QLabel* times = widget.findChild<QLabel*>();
    EXPECT_TRUE(times->isVisible());
    widget.setHeightVisible(false);
    EXPECT_FALSE(times->isVisible());
    EXPECT_FALSE(widget.heightBox()->isVisible());
}

TEST_F(SizeEditors, pointAnnouncesOnlyChangedCoordinates)
{
    GPointEditWidget widget(nullptr);
    QSignalSpy spy(&widget, &GPointEditWidget::pointChanged);
    widget.setPointF(QPointF(1.5, -2));
    // One signal for each coordinate that changes, so two here; the last carries the complete
    // point. Setting the same point again gives none, and changing only y from -2 to 3 gives one.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.last().at(0).toPointF(), QPointF(1.5, -2));
    spy.clear();
    widget.setPointF(QPointF(1.5, -2));
    EXPECT_TRUE(spy.isEmpty());
    widget.setPointF(QPointF(1.5, 3));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toPointF(), QPointF(1.5, 3));
}

} // namespace

#include "SizeEditorTest.moc"
