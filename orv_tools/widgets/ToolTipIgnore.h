#pragma once

#include <QObject>

// Swallows tool-tip events of the watched object. Parented to it.
class ToolTipIgnore : public QObject
{
public:
    explicit ToolTipIgnore(QObject* parent);
    ~ToolTipIgnore() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
