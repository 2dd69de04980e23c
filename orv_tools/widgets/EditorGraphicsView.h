#pragma once

#include "ZoomWidget.h"

#include <QGraphicsView>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

class EditorScene;
class QGestureEvent;
class QRubberBand;

// The zoomable 2D preview: zoom anchored at the centre or under the cursor, pinch zoom,
// Alt+wheel zoom requests, wheel scrolling (Ctrl five times faster, Shift horizontal for a
// mouse), a temporary pan while Space or the middle button is held, its own click and
// rubber-band selection in Select mode, and fitting with an optional refit on resize.
// The scale is reported through zoomChanged, also when Qt changed the transform (at the next
// paint). The view does not own its scene and stops calling it once it is destroyed.
class EditorGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    enum InteractionMode { Pan = 0, RubberBand = 1, Interactive = 2, ViewOnly = 3, Select = 4 };
    Q_ENUM(InteractionMode)

    explicit EditorGraphicsView(QWidget* parent = nullptr, bool autoFitAllowed = false);
    ~EditorGraphicsView() override;

    void connectZoomWidget(ZoomWidget* zoomWidget);
    void disconnectZoomWidget();
    void setFlipVertical(bool flip);
    InteractionMode interactionMode() const { return m_interactionMode; }
    double zoomFactor() const { return m_scale; }

signals:
    // A zoom step request carrying a wheel delta; the connected zoom widget answers it.
    void mouseZoom(int delta);
    void zoomChanged(double factor);

public slots:
    // The factor is taken as given: callers bound it.
    void zoomTo(double value, ZoomWidget::ZoomOrigin origin);
    void triggerAutoFit();
    virtual void fitInView();
    // Ignored unless automatic fitting is allowed.
    void setAutoFit(bool autoFit);
    void setScene(EditorScene* scene);
    // A value outside the enumeration is only stored.
    void setInteractionMode(EditorGraphicsView::InteractionMode mode);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void applyScale();
    void applyMode(InteractionMode mode);
    void scrollBy(int dx, int dy);
    QGraphicsItem* selectableItemAt(const QPoint& pos) const;

    QPointer<EditorScene> m_scene;
    double m_scale = 1.0;
    QPoint m_lastZoomCursorPos;
    QPointF m_zoomAnchor;
    bool m_flipVertical = false;
    bool m_autoFitAllowed;
    bool m_autoFit = false;
    QList<QMetaObject::Connection> m_zoomWidgetConnections;
    InteractionMode m_interactionMode = RubberBand;
    InteractionMode m_savedInteractionMode = RubberBand;
    int m_ctrlAtPress = 0;
    QPoint m_pressPos{-1, -1};
    QRubberBand* m_rubberBand = nullptr;
    QSet<QGraphicsItem*> m_selectionAtPress;
};
