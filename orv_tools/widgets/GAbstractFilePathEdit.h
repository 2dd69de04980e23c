#pragma once

#include "GFileName.h"

#include <QWidget>

// What property editors and dialogs program against for a path field.
class GAbstractFilePathEdit : public QWidget
{
    Q_OBJECT
public:
    explicit GAbstractFilePathEdit(QWidget* parent);

    virtual void setDialogTitle(const QString& title) = 0;
    virtual QString path() = 0;
    // Shows the path without emitting valueChanged.
    virtual void setPath(const QString& path) = 0;

public slots:
    void setValue(GFileName filename);

signals:
    void valueChanged(GFileName name);
};
