#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

// Orders the project tree: materials before meshes, otherwise by the shown names in natural
// order (mat2 before mat10). The source must be a PropertyTreeViewModel.
class CustomSortFilterProxyModel : public QSortFilterProxyModel
{
public:
    explicit CustomSortFilterProxyModel(QObject* parent);
    ~CustomSortFilterProxyModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_collator;
};
