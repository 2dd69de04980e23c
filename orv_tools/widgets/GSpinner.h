#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// An endless rotation while something runs in the background. The 24 frames (steps of 15
// degrees) are drawn once at construction, at double size and scaled down for smooth edges;
// a paint only copies the current frame.
class GSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit GSpinner(QWidget* parent);

    // -1 while stopped.
    int frameIndex() const { return m_frameIndex; }
    const QList<QPixmap>& frames() const { return m_frames; }

public slots:
    // Does not restart a running animation.
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFrames();

    int m_frameIndex = -1;
    int m_spinnerSize = 18;
    QTimer m_timer;
    QList<QPixmap> m_frames;
};
