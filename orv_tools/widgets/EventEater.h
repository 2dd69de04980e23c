#pragma once

#include <QObject>

// Takes wheel and/or shortcut-override events away from the watched object and leaves them
// unaccepted, so Qt offers them to the parents: a surrounding scroll area scrolls, and an
// application shortcut on the same key fires. Parented to the watched object.
class EventEater : public QObject
{
public:
    EventEater(QObject* parent, bool eatWheel, bool eatShortcutOverride);
    ~EventEater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_eatWheel;
    bool m_eatShortcutOverride;
};
