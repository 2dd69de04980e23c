/*
 * Paints and measures group headers itself and leaves other rows to QStyledItemDelegate. The
 * display text alone marks a header, so sizeHint and paint both ask isHeader and agree on each
 * row.
 */
#include "GFrameworkListRenderDelegate.h"

#include <QApplication>
#include <QPainter>

GFrameworkListRenderDelegate::GFrameworkListRenderDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool GFrameworkListRenderDelegate::isHeader(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).toString().startsWith(QLatin1String("---"));
}

QSize GFrameworkListRenderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Header rows are one text line high, without the height of an icon row.
    if (isHeader(index))
        return QSize(4, QFontMetrics(option.font).height());
    return QStyledItemDelegate::sizeHint(option, index);
}

void GFrameworkListRenderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isHeader(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QString title = index.data(Qt::DisplayRole).toString();
    // Removes every "---", so "------popular" is drawn as "popular".
    title.remove(QStringLiteral("---"));
    const QFontMetricsF metrics(option.font);
    const qreal titleWidth = metrics.size(Qt::TextSingleLine, title).width();
    const QRectF item(option.rect);
    // Shifts the full-width rectangle instead of shrinking it: a 200 wide row with a 60 wide title
    // moves by 70, so the title occupies 70 to 130.
    const QRectF textRect = item.translated(item.width() / 2 - titleWidth / 2, 0);
    QPen pen(QApplication::palette().dark(), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    painter->setFont(option.font);
    painter->drawText(textRect, title, QTextOption());
    const qreal y = item.center().y();
    // Both lines stop 10 short of the title.
    painter->drawLine(QPointF(item.left(), y), QPointF(textRect.left() - 10, y));
    painter->drawLine(QPointF(textRect.left() + titleWidth + 10, y), QPointF(item.right(), y));
    painter->restore();
}
