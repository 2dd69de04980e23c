#pragma once

#include <QStyledItemDelegate>

// Draws the group headers of the framework list (items whose text begins with "---") as a
// centred title between two lines; other items as usual.
class GFrameworkListRenderDelegate : public QStyledItemDelegate
{
public:
    explicit GFrameworkListRenderDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static bool isHeader(const QModelIndex& index);
};
