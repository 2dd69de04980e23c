#pragma once

#include <QWidget>

class QStandardItem;
class QStandardItemModel;

// Shows every facility the log server has seen as a tree split at "::" or "/", with one
// check box per switchable level; a change goes straight into the server's facility masks
// and lasts until the process ends.
class GLogSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int LevelRole = Qt::UserRole + 2;

    GLogSettingsWidget();
    ~GLogSettingsWidget() override;

    // Adds a row for every known facility path that the tree does not hold yet.
    void populate();

public slots:
    void onItemChanged(QStandardItem* item);

private:
    QStandardItemModel* m_model = nullptr;
    QStandardItem* m_rootItem = nullptr;
};
