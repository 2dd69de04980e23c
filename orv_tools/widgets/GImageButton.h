#pragma once

#include <QToolButton>

// A flat button showing only an icon. It takes no focus, so clicking it leaves the keyboard
// focus where it was.
class GImageButton : public QToolButton
{
    Q_OBJECT
public:
    GImageButton(const QIcon& icon, QWidget* parent);
};
