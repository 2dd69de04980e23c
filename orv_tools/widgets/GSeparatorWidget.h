#pragma once

#include <QWidget>

// A two-pixel rule: a dark line fading out at both ends above a light line fading in from
// the left.
class GSeparatorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GSeparatorWidget(QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
