#pragma once

#include <QObject>

// Shows the watched widget's tool tip as soon as the mouse enters it, without the usual
// delay. Parented to the widget.
class ToolTipOnEnter : public QObject
{
public:
    explicit ToolTipOnEnter(QObject* parent);
    ~ToolTipOnEnter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
