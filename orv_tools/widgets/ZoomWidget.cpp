#include "ZoomWidget.h"

#include "GIntEdit.h"
#include "GSliderMapping.h"
#include "GSvgIconEngine.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace {

QPushButton* createZoomButton(QWidget* parent, const QString& iconPath, const QString& objectName,
                              const QString& accessibleName, QHBoxLayout* layout)
{
    auto* button = new QPushButton(parent);
    button->setIcon(svgIcon(iconPath));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMaximumWidth(32);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    layout->addWidget(button);
    return button;
}

// Truncated toward zero. Beyond the int range (or for NaN) the conversion would be undefined:
// such factors give the range's ends, which the edit then clamps like any other value.
int percentOf(double factor)
{
    const double percent = factor * 100;
    if (!(percent > double(INT_MIN)))
        return INT_MIN;
    if (percent >= double(INT_MAX))
        return INT_MAX;
    return int(percent);
}

} // namespace

ZoomWidget::ZoomWidget(QWidget* parent, bool extendedRange) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    auto* label = new QLabel(tr("Zoom:"), this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(label);
    m_zoomEdit = new GIntEdit(this, true, false);
    m_zoomEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_zoomEdit);
    m_zoomOutButton = createZoomButton(this, QStringLiteral(":orv_icons/small/zoom-minus.svg"), QStringLiteral("zoomOut"),
                                       tr("Zoom Out"), layout);
    m_zoomInButton = createZoomButton(this, QStringLiteral(":orv_icons/small/zoom-plus.svg"), QStringLiteral("zoomIn"),
                                      tr("Zoom In"), layout);
    m_zoom100Button = createZoomButton(this, QStringLiteral(":orv_icons/small/zoom-1.svg"), QStringLiteral("zoom100"),
                                       tr("Zoom 1:1"), layout);
    m_zoomFitButton = createZoomButton(this, QStringLiteral(":orv_icons/small/zoom-fit.svg"), QStringLiteral("zoomFit"),
                                       tr("Zoom Fit"), layout);
    m_autoZoomCheckBox = new QCheckBox(tr("Auto Zoom"), this);
    m_autoZoomCheckBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_autoZoomCheckBox);

    m_zoomLevels = {0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    if (extendedRange) {
        m_zoomLevels << 15 << 20 << 25 << 30 << 40 << 50;
        m_zoomEdit->setSliderMapping(GSliderMapping<int>::threeSegment(10, 5000, 4, 20, 25, 50, 100));
    } else {
        m_zoomEdit->setSliderMapping(GSliderMapping<int>::twoSegment(
            percentOf(m_zoomLevels.first()), 100, percentOf(m_zoomLevels.last())));
    }
    m_zoomEdit->setMaximumWidth(300);
    m_zoomEdit->setValue(100);

    connect(m_zoomEdit, &GIntEdit::valueChanged, this, &ZoomWidget::sliderValueChanged);
    connect(m_zoomInButton, &QPushButton::clicked, this, &ZoomWidget::zoomIn);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &ZoomWidget::zoomOut);
    connect(m_zoom100Button, &QPushButton::clicked, this, &ZoomWidget::zoom100);
    connect(m_zoomFitButton, &QPushButton::clicked, this, &ZoomWidget::zoomFit);
    connect(m_autoZoomCheckBox, &QCheckBox::toggled, this, &ZoomWidget::autoFitChanged);

    const QString ctrl = QStringLiteral("Ctrl");
    const QString toolTip = QStringLiteral("<table><tr><td><b>") + tr("Zoom") + QStringLiteral("</b></td><td></td></tr><tr><td>")
        + ctrl + QStringLiteral(" +</td><td>&nbsp;&nbsp;") + tr("in") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" -</td><td>&nbsp;&nbsp;") + tr("out") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 0</td><td>&nbsp;&nbsp;") + tr("fit") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 1</td><td>&nbsp;&nbsp;1:1</td></tr><tr><td>") + QStringLiteral("Alt") + QStringLiteral("+")
        + tr("Wheel") + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("continuous")
        + QStringLiteral("</td></tr><tr><td></td><td></td></tr><tr><td><b>") + tr("Pan")
        + QStringLiteral("</b></td><td></td></tr><tr><td>") + tr("Space") + QStringLiteral(" + ") + tr("Drag")
        + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("pan view") + QStringLiteral("</td></tr></table>");
    setToolTip(toolTip);
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->setToolTip(toolTip);
    }
    createShortcutActions();
}

ZoomWidget::~ZoomWidget() = default;

void ZoomWidget::createShortcutActions()
{
    m_zoomInAction = new QAction(tr("Zoom In"), this);
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomInAction, &QAction::triggered, this, &ZoomWidget::zoomIn);
    m_zoomOutAction = new QAction(tr("Zoom Out"), this);
    m_zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    connect(m_zoomOutAction, &QAction::triggered, this, &ZoomWidget::zoomOut);
    m_zoom100Action = new QAction(tr("Zoom 1:1"), this);
    m_zoom100Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(m_zoom100Action, &QAction::triggered, this, &ZoomWidget::zoom100);
    m_zoomFitAction = new QAction(tr("Zoom Fit"), this);
    m_zoomFitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(m_zoomFitAction, &QAction::triggered, this, &ZoomWidget::zoomFit);
}

void ZoomWidget::setAutoFitVisible(bool visible)
{
    m_autoZoomCheckBox->setVisible(visible);
}

void ZoomWidget::addShortcutActions(QWidget* target)
{
    target->addActions({m_zoomInAction, m_zoomOutAction, m_zoom100Action, m_zoomFitAction});
}

void ZoomWidget::uncheckAutoZoom()
{
    if (m_autoZoomCheckBox->isChecked())
        m_autoZoomCheckBox->setChecked(false);
}

void ZoomWidget::showFactor(double factor)
{
    if (factor == m_zoom)
        return;
    m_zoom = factor;
    m_updating = true;
    m_zoomEdit->setValue(percentOf(factor));
    m_updating = false;
}

double ZoomWidget::editFactor() const
{
    return m_zoomEdit->value() / 100.0;
}

void ZoomWidget::setZoom(double zoomValue)
{
    showFactor(zoomValue);
}

void ZoomWidget::setAutoFit(bool enabled)
{
    m_autoZoomCheckBox->setChecked(enabled);
}

void ZoomWidget::mouseZoom(int delta)
{
    uncheckAutoZoom();
    // In floating point: an integer quotient is 0 for every wheel notch and would never zoom.
    const double step = delta / 800.0;
    double factor = delta > 0 ? m_zoom * (1 + step) : m_zoom / (1 - step);
    factor = std::clamp(factor, m_zoomLevels.first(), m_zoomLevels.last());
    if ((m_zoom < 1 && factor > 1) || (m_zoom > 1 && factor < 1))
        factor = 1.0;
    showFactor(factor);
    emit zoomScaleChanged(m_zoom, Cursor);
}

void ZoomWidget::zoomIn()
{
    const double current = editFactor();
    uncheckAutoZoom();
    const auto next = std::find_if(m_zoomLevels.cbegin(), m_zoomLevels.cend(), [current](double step) { return step > current; });
    if (next == m_zoomLevels.cend())
        return;
    showFactor(*next);
    emit zoomScaleChanged(*next, Center);
}

void ZoomWidget::zoomOut()
{
    const double current = editFactor();
    uncheckAutoZoom();
    double factor = m_zoomLevels.first();
    for (double step : std::as_const(m_zoomLevels)) {
        if (step < current)
            factor = step;
    }
    showFactor(factor);
    emit zoomScaleChanged(factor, Center);
}

void ZoomWidget::zoom100()
{
    uncheckAutoZoom();
    showFactor(1.0);
    emit zoomScaleChanged(1.0, Center);
}

void ZoomWidget::zoomFit()
{
    emit fitInView();
}

void ZoomWidget::sliderValueChanged(int value)
{
    if (m_updating)
        return;
    uncheckAutoZoom();
    m_zoom = value / 100.0;
    emit zoomScaleChanged(m_zoom, Center);
}
