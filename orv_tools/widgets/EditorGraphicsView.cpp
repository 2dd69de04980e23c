/*
 * Keeps one scale and one interaction mode and derives the view's transform, drag mode and
 * interactivity from them. Zoom requests from the zoom widget or a pinch end in zoomTo, which
 * applies the scale, repositions the view and emits zoomChanged; a fit changes the transform
 * without touching m_scale, and the next paint takes the new value over. Space and the middle
 * button lay a temporary pan over the current mode and share one saved mode for the way back.
 * Select mode picks items in the press, move and release handlers, which share the press position
 * and the selection found at the press.
 */
#include "EditorGraphicsView.h"

#include "EditorScene.h"

#include <QCursor>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QPointingDevice>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Pinch zoom stays within these factors.
constexpr double maximumPinchScale = 10.0;
constexpr double minimumPinchScale = 0.1;
// A cursor zoom keeps its scene anchor while the cursor moves no further than this.
constexpr int anchorTolerance = 5;
// A Select-mode drag shows a rubber band only once width plus height exceed this.
constexpr int rubberBandThreshold = 10;
constexpr int controlWheelFactor = 5;

} // namespace

EditorGraphicsView::EditorGraphicsView(QWidget* parent, bool autoFitAllowed)
    : QGraphicsView(parent), m_autoFitAllowed(autoFitAllowed)
{
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setResizeAnchor(AnchorViewCenter);
    // zoomTo places the view itself after each scale change; another anchor would make Qt move the
    // view as well.
    setTransformationAnchor(NoAnchor);
    applyMode(RubberBand);
}

EditorGraphicsView::~EditorGraphicsView() = default;

void EditorGraphicsView::connectZoomWidget(ZoomWidget* zoomWidget)
{
    // The connections are collected so that disconnectZoomWidget undoes exactly these and leaves
    // the scene's connection to zoomChanged alone.
    m_zoomWidgetConnections << connect(zoomWidget, &ZoomWidget::zoomScaleChanged, this, &EditorGraphicsView::zoomTo)
                            << connect(zoomWidget, &ZoomWidget::fitInView, this, &EditorGraphicsView::fitInView)
                            << connect(zoomWidget, &ZoomWidget::autoFitChanged, this, &EditorGraphicsView::setAutoFit)
                            << connect(this, &EditorGraphicsView::zoomChanged, zoomWidget, &ZoomWidget::setZoom)
                            << connect(this, &EditorGraphicsView::mouseZoom, zoomWidget, &ZoomWidget::mouseZoom);
    zoomWidget->setZoom(m_scale);
    zoomWidget->setAutoFitVisible(m_autoFitAllowed);
    zoomWidget->setAutoFit(m_autoFit);
}

void EditorGraphicsView::disconnectZoomWidget()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_zoomWidgetConnections))
        disconnect(connection);
    m_zoomWidgetConnections.clear();
}

void EditorGraphicsView::setFlipVertical(bool flip)
{
    m_flipVertical = flip;
    applyScale();
}

void EditorGraphicsView::zoomTo(double value, ZoomWidget::ZoomOrigin origin)
{
    m_scale = value;
    if (origin != ZoomWidget::Cursor) {
        // Read before the transform changes, so that the same scene point can be centred again
        // afterwards.
        const QPointF centre = mapToScene(viewport()->rect().center());
        applyScale();
        centerOn(centre);
    } else {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        // Small movements keep the old anchor, so the zoomed point does not drift through rounding
        // over several steps. A move of 3 right and 2 down adds up to 5 and keeps it; 3 and 3 make
        // 6 and take a new one.
        if ((cursor - m_lastZoomCursorPos).manhattanLength() > anchorTolerance) {
            m_lastZoomCursorPos = cursor;
            m_zoomAnchor = mapToScene(cursor);
        }
        applyScale();
        centerOn(m_zoomAnchor);
        const QPoint centre = viewport()->rect().center();
        const QPoint anchor = mapFromScene(m_zoomAnchor);
        // The anchor sits at the centre now and has to go back under the cursor. With the centre
        // at x 200 and the cursor at x 300, the pixel 100 to the left of the anchor is centred,
        // which moves the anchor 100 to the right.
        centerOn(mapToScene(anchor - (m_lastZoomCursorPos - centre)));
    }
    emit zoomChanged(m_scale);
}

void EditorGraphicsView::triggerAutoFit()
{
    if (m_autoFitAllowed && m_autoFit)
        fitInView();
}

void EditorGraphicsView::fitInView()
{
    if (scene())
        QGraphicsView::fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void EditorGraphicsView::setAutoFit(bool autoFit)
{
    if (!m_autoFitAllowed)
        return;
    m_autoFit = autoFit;
    if (m_autoFit)
        fitInView();
}

void EditorGraphicsView::setScene(EditorScene* scene)
{
    m_scene = scene;
    QGraphicsView::setScene(scene);
    if (!scene)
        return;
    // The unique connection keeps a scene that is set twice from being told each zoom twice.
    connect(this, &EditorGraphicsView::zoomChanged, scene, &EditorScene::scaleFactorChanged, Qt::UniqueConnection);
    triggerAutoFit();
}

void EditorGraphicsView::setInteractionMode(InteractionMode mode)
{
    m_interactionMode = mode;
    // Writing the saved mode too makes a mode chosen during a temporary pan the one that the
    // release restores.
    m_savedInteractionMode = mode;
    applyMode(mode);
}

// Changes only Qt's settings, not the stored modes. ViewOnly and Select are the same to Qt; the
// mouse handlers make the difference.
void EditorGraphicsView::applyMode(InteractionMode mode)
{
    switch (mode) {
    case Pan:
        setDragMode(ScrollHandDrag);
        setInteractive(false);
        break;
    case RubberBand:
        setDragMode(RubberBandDrag);
        setInteractive(true);
        break;
    case Interactive:
        setDragMode(NoDrag);
        setInteractive(true);
        break;
    case ViewOnly:
    case Select:
        setDragMode(NoDrag);
        setInteractive(false);
        break;
    }
}

void EditorGraphicsView::applyScale()
{
    // A flip negates only the y factor. paintEvent compares the x factor with m_scale, so a flip
    // is not taken for a zoom.
    setTransform(QTransform::fromScale(m_scale, m_flipVertical ? -m_scale : m_scale));
}

bool EditorGraphicsView::event(QEvent* event)
{
    if (event->type() != QEvent::Gesture)
        return QGraphicsView::event(event);
    auto* pinch = static_cast<QPinchGesture*>(static_cast<QGestureEvent*>(event)->gesture(Qt::PinchGesture));
    if (pinch && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) {
        // The pinch factor multiplies the current scale: at 8, a step of 1.5 would give 12 and is
        // held at 10.
        const double factor = std::max(std::min(m_scale * pinch->scaleFactor(), maximumPinchScale), minimumPinchScale);
        zoomTo(factor, ZoomWidget::Cursor);
    }
    return true;
}

// Qt lists the items from the top down, so this finds the topmost selectable one, even beneath
// items that cannot be selected.
QGraphicsItem* EditorGraphicsView::selectableItemAt(const QPoint& pos) const
{
    const QList<QGraphicsItem*> candidates = items(pos);
    const auto it = std::find_if(candidates.cbegin(), candidates.cend(), [](QGraphicsItem* item) {
        return item->flags().testFlag(QGraphicsItem::ItemIsSelectable);
    });
    return it == candidates.cend() ? nullptr : *it;
}

void EditorGraphicsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && m_interactionMode != Pan) {
        m_savedInteractionMode = m_interactionMode;
        m_interactionMode = Pan;
        applyMode(Pan);
        // Qt's hand drag follows the left button only.
        QMouseEvent substitute(event->type(), event->position(), event->globalPosition(), Qt::LeftButton, Qt::LeftButton,
                               event->modifiers(), QPointingDevice::primaryPointingDevice());
        QGraphicsView::mousePressEvent(&substitute);
        return;
    }
    if (event->button() == Qt::LeftButton && m_interactionMode == Select) {
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        m_ctrlAtPress = ctrl ? 1 : 0;
        // Without Ctrl the press itself replaces the selection. With Ctrl it only records what is
        // selected; the toggle waits for the release, when it is known whether a rubber band was
        // drawn.
        if (scene() && !ctrl) {
            scene()->clearSelection();
            if (QGraphicsItem* item = selectableItemAt(event->pos()))
                item->setSelected(true);
        }
        m_pressPos = event->pos();
        m_selectionAtPress.clear();
        if (scene() && ctrl) {
            const QList<QGraphicsItem*> selected = scene()->selectedItems();
            m_selectionAtPress = QSet<QGraphicsItem*>(selected.cbegin(), selected.cend());
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void EditorGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && m_interactionMode == Select && m_pressPos.x() != -1) {
        const QRect rect = QRect(m_pressPos, event->pos()).normalized();
        if (m_rubberBand) {
            m_rubberBand->setGeometry(rect);
        } else if (rect.width() + rect.height() > rubberBandThreshold) {
            m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
            m_rubberBand->setGeometry(rect);
            m_rubberBand->show();
        }
        if (m_rubberBand && scene()) {
            const QList<QGraphicsItem*> touching = items(rect, Qt::IntersectsItemShape);
            // Worked out anew at each move, so the selection also follows a shrinking band. Items
            // that were selected at a Ctrl press stay selected outside it.
            for (QGraphicsItem* item : scene()->selectedItems()) {
                if (!m_selectionAtPress.contains(item) && !touching.contains(item))
                    item->setSelected(false);
            }
            for (QGraphicsItem* item : touching) {
                if (!item->isSelected() && item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
                    item->setSelected(true);
            }
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void EditorGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        QMouseEvent substitute(event->type(), event->position(), event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                               event->modifiers(), QPointingDevice::primaryPointingDevice());
        // Sent before the mode is restored, so that Qt ends its hand drag while still in that drag
        // mode.
        QGraphicsView::mouseReleaseEvent(&substitute);
        setInteractionMode(m_savedInteractionMode);
        return;
    }
    if (event->button() == Qt::LeftButton && m_interactionMode == Select) {
        // No band was drawn, so this was a Ctrl click. The item is looked up where the button went
        // down, not where it came up.
        if (!m_rubberBand && m_ctrlAtPress == 1 && scene()) {
            if (QGraphicsItem* item = selectableItemAt(m_pressPos))
                item->setSelected(!item->isSelected());
        }
        delete m_rubberBand;
        m_rubberBand = nullptr;
        m_selectionAtPress.clear();
        m_pressPos = QPoint(-1, -1);
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void EditorGraphicsView::wheelEvent(QWheelEvent* event)
{
    int dx = event->angleDelta().x();
    int dy = event->angleDelta().y();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        dx *= controlWheelFactor;
        dy *= controlWheelFactor;
    }
    const bool mouse = event->device() && event->device()->type() == QInputDevice::DeviceType::Mouse;
    // Tested after the Ctrl factor, so Alt with Ctrl requests a zoom with five times the delta.
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        // A mouse wheel turned with Alt may arrive as a horizontal delta.
        emit mouseZoom(mouse && dy == 0 ? dx : dy);
    } else if (event->modifiers().testFlag(Qt::ShiftModifier) && mouse && dx == 0 && dy != 0) {
        scrollBy(-dy, 0);
    } else {
        // Positive deltas mean turning away from the user, while scroll bar values grow downwards
        // and to the right, hence the signs. A usual wheel notch of 120 moves the bar by 120, with
        // Ctrl by 600.
        scrollBy(-dx, -dy);
    }
    event->accept();
}

void EditorGraphicsView::scrollBy(int dx, int dy)
{
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    horizontal->setValue(std::clamp(horizontal->value() + dx, horizontal->minimum(), horizontal->maximum()));
    vertical->setValue(std::clamp(vertical->value() + dy, vertical->minimum(), vertical->maximum()));
}

void EditorGraphicsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Changing the mode while a button is down would keep the release from the branch that ends a
    // Select drag, so the key is swallowed.
    if (m_interactionMode == Pan || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    m_savedInteractionMode = m_interactionMode;
    m_interactionMode = Pan;
    applyMode(Pan);
}

void EditorGraphicsView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    // Outside a temporary pan the saved mode equals the current one, so releasing a Space whose
    // press was swallowed then changes nothing.
    m_interactionMode = m_savedInteractionMode;
    applyMode(m_interactionMode);
}

void EditorGraphicsView::paintEvent(QPaintEvent* event)
{
    // Qt's own transform changes (fitting) reach the zoom widget and the scene here.
    const double scale = transform().m11();
    // The exact comparison works because applyScale puts m_scale itself into the transform.
    if (scale != m_scale) {
        m_scale = scale;
        emit zoomChanged(m_scale);
    }
    QGraphicsView::paintEvent(event);
}

void EditorGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (!m_scene)
        return;
    // The scene hears the new size first, so a scene rectangle it changes in response is the one
    // the fit uses.
    m_scene->viewResized(event->size());
    triggerAutoFit();
}

bool EditorGraphicsView::viewportEvent(QEvent* event)
{
    if (m_scene && event->type() == QEvent::Enter)
        m_scene->viewEntered();
    else if (m_scene && event->type() == QEvent::Leave)
        m_scene->viewLeft();
    return QGraphicsView::viewportEvent(event);
}
