#pragma once

#include <QIcon>
#include <QWidget>

// Paints an icon over its whole rectangle.
class GIconWidget : public QWidget
{
public:
    explicit GIconWidget(QWidget* parent);
    void setIcon(const QIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
