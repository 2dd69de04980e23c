#include "ErrorPalette.h"

#include <QPalette>
#include <QWidget>

void setErrorPalette(QWidget* widget, bool error)
{
    QPalette palette;
    if (error) {
        palette.setColor(QPalette::Text, Qt::red);
        palette.setColor(QPalette::Base, QColor(255, 200, 200));
    }
    widget->setPalette(palette);
}
