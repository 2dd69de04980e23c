#pragma once

#include <QList>
#include <QWidget>

class GIntEdit;
class QAction;
class QCheckBox;
class QPushButton;

// The zoom strip beside a 2D preview. User actions become requests (zoomScaleChanged,
// fitInView, autoFitChanged); factors reported back through setZoom are only shown, never
// answered, so a view and this strip can be wired both ways without a loop.
// The edit shows the factor in percent, truncated (1.15 shows as 114).
class ZoomWidget : public QWidget
{
    Q_OBJECT
public:
    enum ZoomOrigin { Cursor = 0, Center = 1 };
    Q_ENUM(ZoomOrigin)

    // The extended range reaches 5000 % instead of 1000 %.
    ZoomWidget(QWidget* parent, bool extendedRange);
    ~ZoomWidget() override;

    void setAutoFitVisible(bool visible);
    double zoom() const { return m_zoom; }
    // The four shortcuts work only in the window of a widget that received them here.
    void addShortcutActions(QWidget* target);

signals:
    void zoomScaleChanged(double zoomValue, ZoomWidget::ZoomOrigin origin = Center);
    void autoFitChanged(bool enabled);
    void fitInView();

public slots:
    // Shows the factor; emits nothing and applies no step limits.
    void setZoom(double zoomValue);
    void setAutoFit(bool enabled);
    // delta: a wheel delta; +120 multiplies by 1.15. Emits even when the factor stayed.
    void mouseZoom(int delta);
    void zoomIn();
    void zoomOut();
    void zoom100();
    void zoomFit();

private slots:
    void sliderValueChanged(int value);

private:
    void uncheckAutoZoom();
    void showFactor(double factor);
    double editFactor() const;
    void createShortcutActions();

    QList<double> m_zoomLevels;
    double m_zoom = 1.0;
    bool m_updating = false;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_zoom100Action = nullptr;
    QAction* m_zoomFitAction = nullptr;
    GIntEdit* m_zoomEdit = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoom100Button = nullptr;
    QPushButton* m_zoomFitButton = nullptr;
    QCheckBox* m_autoZoomCheckBox = nullptr;
};
