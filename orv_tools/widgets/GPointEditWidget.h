#pragma once

#include <QPointF>
#include <QWidget>

class GDoubleSpinBox;

// Edits a point with two decimal boxes labelled x and y. Every changed coordinate, by the
// user or by setPointF, announces the whole point once.
class GPointEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GPointEditWidget(QWidget* parent);

    QPointF point() const;

signals:
    void pointChanged(QPointF p);

public slots:
    void setPointF(QPointF p);
    void coordinateChanged();

private:
    GDoubleSpinBox* m_xBox;
    GDoubleSpinBox* m_yBox;
};
