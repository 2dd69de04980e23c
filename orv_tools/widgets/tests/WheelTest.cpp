#include "GCheckBox.h"
#include "GDoubleComboBox.h"
#include "GDoubleSpinBox.h"
#include "GEnumComboBox.h"
#include "GHexLineEdit.h"
#include "GIntComboBox.h"
#include "GLineEdit.h"
#include "GSliderUInt.h"
#include "GSpinBoxInt.h"
#include "GSpinBoxUInt.h"
#include "GUIntComboBox.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

using Wheel = WidgetTest;

struct Kind
{
    const char* name;
    std::function<QWidget*()> make;
    // The widget's value as text, to see that the wheel left it alone.
    std::function<QString(QWidget*)> value;
};

template <typename Box>
Box* withItems(Box* box)
{
    box->addItem("1", 1u);
    box->addItem("2", 2u);
    box->addItem("3", 3u);
    box->setCurrentIndex(1);
    return box;
}

QString comboValue(QWidget* w)
{
    auto* box = static_cast<QComboBox*>(w);
    return QString::number(box->currentIndex()) + "/" + box->currentText();
}

QString spinValue(QWidget* w)
{
    return static_cast<QAbstractSpinBox*>(w)->text();
}

TEST_F(Wheel, scrollsTheEnclosingAreaAndChangesNoValue)
{
    const Kind kinds[] = {
        {"GComboBox", [] { return withItems(new GComboBox(nullptr)); }, comboValue},
        {"GDoubleComboBox", [] { return withItems(new GDoubleComboBox(nullptr)); }, comboValue},
        {"GEnumComboBox", [] { return withItems(new GEnumComboBox(nullptr)); }, comboValue},
        {"GIntComboBox", [] { return withItems(new GIntComboBox(nullptr)); }, comboValue},
        {"GUIntComboBox", [] { return withItems(new GUIntComboBox(nullptr)); }, comboValue},
        {"GSpinBoxInt", [] { auto* b = new GSpinBoxInt(nullptr); b->setValue(5); return b; }, spinValue},
        {"GSpinBoxUInt", [] { auto* b = new GSpinBoxUInt(nullptr); b->setValue(5); return b; }, spinValue},
        {"GDoubleSpinBox", [] { auto* b = new GDoubleSpinBox(nullptr); b->setValue(5); return b; }, spinValue},
        {"GCheckBox", [] { auto* b = new GCheckBox(nullptr); b->setChecked(true); return b; },
         [](QWidget* w) { return QString::number(static_cast<QCheckBox*>(w)->checkState()); }},
        {"GSliderUInt", [] { auto* s = new GSliderUInt(nullptr); s->setRange(0, 100); s->setValue(50); return s; },
         [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }},
        {"GLineEdit", [] { auto* e = new GLineEdit(nullptr); e->setText("12"); return e; },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {"GHexLineEdit", [] { auto* e = new GHexLineEdit(nullptr); e->setText("ff"); return e; },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QScrollArea area;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        QWidget* widget = kind.make();
        layout->addWidget(widget);
        layout->addSpacing(2000);
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        QApplication::setActiveWindow(&area);
        widget->setFocus();
        const QString before = kind.value(widget);
        const QPointF centre = widget->mapTo(&area, QPointF(widget->width() / 2.0, widget->height() / 2.0));
        QWindowSystemInterface::handleWheelEvent(area.windowHandle(), centre, area.mapToGlobal(centre), QPoint(), QPoint(0, -120));
        QWindowSystemInterface::flushWindowSystemEvents();
        EXPECT_EQ(kind.value(widget), before);
        EXPECT_GT(area.verticalScrollBar()->value(), 0);
    }
}

} // namespace
