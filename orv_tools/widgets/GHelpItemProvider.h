#pragma once

#include "GHelpItem.h"

#include <QObject>

// A source of help items. Each publication is the complete current list of its category and
// replaces the previous one.
class GHelpItemProvider : public QObject
{
    Q_OBJECT
public:
    explicit GHelpItemProvider(QObject* parent = nullptr);
    ~GHelpItemProvider() override;

signals:
    void updateHelpItems(QString category, QList<GHelpItem> items);
};
