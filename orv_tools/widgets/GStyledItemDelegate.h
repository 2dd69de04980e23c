#pragma once

#include <QStyledItemDelegate>

// Draws items without the focus frame; selection and hover look stay as they are.
class GStyledItemDelegate : public QStyledItemDelegate
{
public:
    explicit GStyledItemDelegate(QObject* parent);
    ~GStyledItemDelegate() override;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
