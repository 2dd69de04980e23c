/*
 * Clears the focus flag after the base class has filled in the option, because clearing it earlier
 * would be undone by that call.
 */
#include "GStyledItemDelegate.h"

GStyledItemDelegate::GStyledItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

GStyledItemDelegate::~GStyledItemDelegate() = default;

void GStyledItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}
