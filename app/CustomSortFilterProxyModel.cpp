#include "CustomSortFilterProxyModel.h"

#include <Material.h>
#include <Mesh.h>
#include <PropertyTreeViewModel.h>

namespace {

// Qt compares bytes for the C locale, whatever the mode: natural order and the letters'
// order then need a real language.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

} // namespace

CustomSortFilterProxyModel::CustomSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
}

CustomSortFilterProxyModel::~CustomSortFilterProxyModel() = default;

bool CustomSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* model = static_cast<const PropertyTreeViewModel*>(sourceModel());
    Property* leftProperty = model->propertyAt(left);
    Property* rightProperty = model->propertyAt(right);
    if (dynamic_cast<Material*>(leftProperty) && dynamic_cast<Mesh*>(rightProperty))
        return true;
    if (dynamic_cast<Material*>(rightProperty) && dynamic_cast<Mesh*>(leftProperty))
        return false;
    return m_collator.compare(model->data(left, Qt::DisplayRole).toString(),
                              model->data(right, Qt::DisplayRole).toString()) < 0;
}
