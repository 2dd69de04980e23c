/*
 * Shows a rotating icon from frames prepared in the constructor. The timer only asks for repaints;
 * paintEvent draws the current frame and moves on to the next, wrapping at the end. m_frameIndex
 * doubles as the running mark: start sets it to 0 and stop to -1, which leaves the widget blank.
 */
#include "GSpinner.h"

#include "GSvgPixmap.h"

#include <QPainter>

GSpinner::GSpinner(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(m_spinnerSize, m_spinnerSize);
    setMaximumSize(m_spinnerSize, m_spinnerSize);
    buildFrames();
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

void GSpinner::buildFrames()
{
    const GSvgPixmap source(QStringLiteral(":orv_icons/small/spinner18.svg"), QSize(2 * m_spinnerSize, 2 * m_spinnerSize));
    QPixmap canvas(source.size());
    canvas.setDevicePixelRatio(source.devicePixelRatio());
    // The painter works in logical units, so the pixel width is divided by the device pixel ratio
    // before halving.
    const int centre = int(canvas.width() / canvas.devicePixelRatio()) / 2;
    for (int angle = 0; angle < 360; angle += 15) {
        canvas.fill(QColor(0, 0, 0, 0));
        {
            // The inner block ends the painter before the canvas is scaled and then refilled for
            // the next angle.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(centre, centre);
            painter.rotate(angle);
            painter.drawPixmap(-centre, -centre, source);
        }
        m_frames.append(canvas.scaled(canvas.width() / 2, canvas.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void GSpinner::start()
{
    if (m_timer.isActive())
        return;
    m_frameIndex = 0;
    // 24 frames of 33 ms make one turn in about 0.8 seconds.
    m_timer.start(33);
}

void GSpinner::stop()
{
    m_timer.stop();
    m_frameIndex = -1;
    repaint();
}

void GSpinner::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_frameIndex < 0 || m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames[m_frameIndex]);
    m_frameIndex = (m_frameIndex + 1) % int(m_frames.size());
}
