#include "GIntEdit.h"
#include "WidgetTestSupport.h"
#include "ZoomWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <limits>

namespace {

using ZoomControls = WidgetTest;

QString editText(const ZoomWidget& widget)
{
    return widget.findChild<QLineEdit*>()->text();
}

QCheckBox* autoZoom(const ZoomWidget& widget)
{
    return widget.findChild<QCheckBox*>();
}

struct Request
{
    double factor;
    ZoomWidget::ZoomOrigin origin;
};

QList<Request> requests(const QSignalSpy& spy)
{
    QList<Request> result;
    for (const QList<QVariant>& arguments : spy)
        result.append({arguments.at(0).toDouble(), arguments.at(1).value<ZoomWidget::ZoomOrigin>()});
    return result;
}

TEST_F(ZoomControls, stepsAndWheelRequests)
{
    enum Operation { In, Out, Wheel };
    struct Case
    {
        const char* name;
        double start;
        Operation operation;
        int delta;
        QList<double> requested;   // empty: nothing emitted
        ZoomWidget::ZoomOrigin origin;
        QString shown;
    };
    const Case cases[] = {
        {"wheel up from 1", 1.0, Wheel, 120, {1.15}, ZoomWidget::Cursor, "114 %"},
        {"wheel down from 1", 1.0, Wheel, -120, {1.0 / 1.15}, ZoomWidget::Cursor, "86 %"},
        {"crossing 1 snaps", 0.9, Wheel, 120, {1.0}, ZoomWidget::Cursor, "100 %"},
        {"crossing 1 from above snaps", 1.1, Wheel, -120, {1.0}, ZoomWidget::Cursor, "100 %"},
        {"last step still emits", 10.0, Wheel, 120, {10.0}, ZoomWidget::Cursor, "1000 %"},
        {"first step bounds the wheel", 0.1, Wheel, -120, {0.1}, ZoomWidget::Cursor, "10 %"},
        {"in from 114", 1.14, In, 0, {1.5}, ZoomWidget::Center, "150 %"},
        {"out from 114", 1.14, Out, 0, {1.0}, ZoomWidget::Center, "100 %"},
        {"in at the last step", 10.0, In, 0, {}, ZoomWidget::Center, "1000 %"},
        {"out at the first step", 0.1, Out, 0, {0.1}, ZoomWidget::Center, "10 %"},
        {"out below the first step", 0.05, Out, 0, {0.1}, ZoomWidget::Center, "10 %"},
    };
    for (const Case& c : cases) {
        ZoomWidget widget(nullptr, false);
        widget.setZoom(c.start);
        autoZoom(widget)->setChecked(true);
        QSignalSpy spy(&widget, &ZoomWidget::zoomScaleChanged);
        switch (c.operation) {
        case In:
            widget.zoomIn();
            break;
        case Out:
            widget.zoomOut();
            break;
        case Wheel:
            widget.mouseZoom(c.delta);
            break;
        }
        const QList<Request> got = requests(spy);
        ASSERT_EQ(got.size(), c.requested.size()) << c.name;
        if (!got.isEmpty()) {
            EXPECT_DOUBLE_EQ(got.first().factor, c.requested.first()) << c.name;
            EXPECT_EQ(got.first().origin, c.origin) << c.name;
            EXPECT_DOUBLE_EQ(widget.zoom(), c.requested.first()) << c.name;
        }
        EXPECT_EQ(editText(widget), c.shown) << c.name;
        EXPECT_FALSE(autoZoom(widget)->isChecked()) << c.name;
    }
}

TEST_F(ZoomControls, repeatedWheelStepsFromOneReachTheLastStep)
{
    ZoomWidget widget(nullptr, true);
    for (int i = 0; i < 100; ++i)
        widget.mouseZoom(120);
    EXPECT_DOUBLE_EQ(widget.zoom(), 50.0);
    EXPECT_EQ(editText(widget), "5000 %");
}

TEST_F(ZoomControls, setZoomShowsSilently)
{
    ZoomWidget widget(nullptr, false);
    autoZoom(widget)->setChecked(true);
    QSignalSpy requestSpy(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy autoSpy(&widget, &ZoomWidget::autoFitChanged);
    widget.setZoom(0.333);
    EXPECT_EQ(editText(widget), "33 %");
    // No step limits: the edit's own bounds hold what it shows.
    widget.setZoom(40.0);
    EXPECT_DOUBLE_EQ(widget.zoom(), 40.0);
    EXPECT_EQ(editText(widget), "1000 %");
    widget.findChild<QLineEdit*>()->setText("untouched");
    widget.setZoom(40.0);
    EXPECT_EQ(editText(widget), "untouched");
    EXPECT_EQ(requestSpy.size(), 0);
    EXPECT_EQ(autoSpy.size(), 0);
    EXPECT_TRUE(autoZoom(widget)->isChecked());
}

TEST_F(ZoomControls, factorsBeyondTheIntRangeShowTheEditsBounds)
{
    const struct
    {
        double factor;
        const char* text;
    } cases[] = {{3e7, "5000 %"}, {1e300, "5000 %"}, {std::numeric_limits<double>::infinity(), "5000 %"},
                 {-3e7, "10 %"}, {std::numeric_limits<double>::quiet_NaN(), "10 %"}, {0.5, "50 %"}};
    for (const auto& c : cases) {
        ZoomWidget widget(nullptr, true);
        widget.setZoom(c.factor);
        EXPECT_EQ(editText(widget), c.text) << c.factor;
    }
}

TEST_F(ZoomControls, typedPercentageRequestsAndUnchecksAutoZoom)
{
    ZoomWidget widget(nullptr, true);
    widget.setAutoFit(true);
    QSignalSpy requestSpy(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy autoSpy(&widget, &ZoomWidget::autoFitChanged);
    QLineEdit* line = widget.findChild<QLineEdit*>();
    line->selectAll();
    QTest::keyClicks(line, "250");
    ASSERT_FALSE(requestSpy.isEmpty());
    const Request last = requests(requestSpy).last();
    EXPECT_DOUBLE_EQ(last.factor, 2.5);
    EXPECT_EQ(last.origin, ZoomWidget::Center);
    EXPECT_DOUBLE_EQ(widget.zoom(), 2.5);
    EXPECT_FALSE(autoZoom(widget)->isChecked());
    ASSERT_EQ(autoSpy.size(), 1);
    EXPECT_FALSE(autoSpy.first().first().toBool());
}

TEST_F(ZoomControls, bothRangesMapTheSliderAndBoundTheEdit)
{
    struct Case
    {
        bool extended;
        QList<QPair<int, double>> positions;   // slider position, requested factor
        int highestAccepted;
    };
    const Case cases[] = {
        {false, {{0, 0.1}, {4999, 1.0}, {5000, 1.0}, {9999, 10.0}}, 1000},
        {true, {{0, 0.1}, {2499, 1.09}, {2500, 1.29}, {7499, 11.28}, {7500, 11.29}, {9999, 50.0}}, 5000},
    };
    for (const Case& c : cases) {
        ZoomWidget widget(nullptr, c.extended);
        QSlider* slider = widget.findChild<QSlider*>();
        EXPECT_EQ(slider->maximum(), 9999);
        QSignalSpy spy(&widget, &ZoomWidget::zoomScaleChanged);
        for (const auto& [position, factor] : c.positions) {
            const qsizetype before = spy.size();
            slider->setValue(position);
            ASSERT_EQ(spy.size(), before + 1) << position;
            EXPECT_DOUBLE_EQ(requests(spy).last().factor, factor) << c.extended << " at " << position;
        }
        const QValidator* validator = widget.findChild<QLineEdit*>()->validator();
        for (const auto& [text, acceptable] : QList<QPair<QString, bool>>{{"10", true},
                                                                           {"9", false},
                                                                           {QString::number(c.highestAccepted), true},
                                                                           {QString::number(c.highestAccepted + 1), false}}) {
            QString copy = text;
            int position = 0;
            EXPECT_EQ(validator->validate(copy, position) == QValidator::Acceptable, acceptable) << text.toStdString();
        }
    }
}

TEST_F(ZoomControls, buttonsFitAndAutoFit)
{
    ZoomWidget widget(nullptr, false);
    QSignalSpy requestSpy(&widget, &ZoomWidget::zoomScaleChanged);
    QSignalSpy fitSpy(&widget, &ZoomWidget::fitInView);
    QSignalSpy autoSpy(&widget, &ZoomWidget::autoFitChanged);
    widget.setAutoFit(true);
    widget.findChild<QPushButton*>("zoomFit")->click();
    EXPECT_EQ(fitSpy.size(), 1);
    EXPECT_TRUE(autoZoom(widget)->isChecked());   // fitting keeps automatic fitting on
    widget.findChild<QPushButton*>("zoomIn")->click();
    widget.findChild<QPushButton*>("zoomOut")->click();
    widget.findChild<QPushButton*>("zoom100")->click();
    const QList<Request> got = requests(requestSpy);
    ASSERT_EQ(got.size(), 3);
    EXPECT_DOUBLE_EQ(got[0].factor, 1.5);
    EXPECT_DOUBLE_EQ(got[1].factor, 1.0);
    EXPECT_DOUBLE_EQ(got[2].factor, 1.0);
    ASSERT_EQ(autoSpy.size(), 2);
    EXPECT_EQ(autoSpy[1].first().toBool(), false);
    widget.setAutoFitVisible(false);
    EXPECT_TRUE(autoZoom(widget)->isHidden());
}

TEST_F(ZoomControls, shortcutsWorkOnlyWhereInstalled)
{
    QWidget window;
    ZoomWidget widget(&window, false);
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy fitSpy(&widget, &ZoomWidget::fitInView);
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(fitSpy.size(), 0);
    widget.addShortcutActions(&window);
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(fitSpy.size(), 1);
    QStringList texts;
    for (QAction* action : window.actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Zoom In", "Zoom Out", "Zoom 1:1", "Zoom Fit"}));
}

TEST_F(ZoomControls, helpToolTipIsATableOnEveryPart)
{
    ZoomWidget widget(nullptr, false);
    for (QObject* child : widget.children()) {
        if (auto* part = qobject_cast<QWidget*>(child)) {
            EXPECT_EQ(part->toolTip(), widget.toolTip()) << part->metaObject()->className();
        }
    }
    QTextDocument document;
    document.setHtml(widget.toolTip());
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    const QString nbsp2 = QString(2, QChar(0xa0));
    const QList<QStringList> expected{
        {"Zoom", ""},           {"Ctrl +", nbsp2 + "in"}, {"Ctrl -", nbsp2 + "out"},
        {"Ctrl 0", nbsp2 + "fit"}, {"Ctrl 1", nbsp2 + "1:1"}, {"Alt+Wheel", nbsp2 + "continuous"},
        {"", ""},               {"Pan", ""},              {"Space + Drag", nbsp2 + "pan view"},
    };
    ASSERT_EQ(table->rows(), expected.size());
    ASSERT_EQ(table->columns(), 2);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            EXPECT_EQ(cursor.selectedText(), expected[row][column]) << row << "," << column;
        }
    }
}

} // namespace
