/*
 * Links the selected item to a bound property in both directions: setValue selects the item for a
 * key, and notifyValueChanged writes the selected key back and then signals it. A disabled box
 * does not write, so enabling reads the property again.
 */
#include "GEnumComboBox.h"

#include <QStandardItemModel>

GEnumComboBox::GEnumComboBox(QWidget* parent) : GComboBox(parent) {}

void GEnumComboBox::setEnabled(bool enabled)
{
    GComboBox::setEnabled(enabled);
    if (enabled && boundObject())
        setValue(boundObject()->property(propertyName().constData()).toString());
}

void GEnumComboBox::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<QString>(object, propertyName, this, "setValue(QString)", writeOnly);
}

void GEnumComboBox::setEnumSource(const EnumSource& source)
{
    for (const QString& key : source.keys())
        addItem(QIcon(), source.displayText(key), key);
}

void GEnumComboBox::setItemEnabled(const char* key, bool enabled)
{
    setItemEnabled(QString::fromUtf8(key), enabled);
}

void GEnumComboBox::setItemEnabled(const QString& key, bool enabled)
{
    // Keys match by exact text and case: "Open" does not find "open".
    const int index = findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    auto* standardModel = qobject_cast<QStandardItemModel*>(model());
    if (index < 0 || !standardModel)
        return;
    standardModel->item(index)->setEnabled(enabled);
}

void GEnumComboBox::setValue(QString value)
{
    // An unknown key gives index -1, which clears the selection.
    const int index = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != currentIndex())
        setCurrentIndex(index);
}

void GEnumComboBox::notifyValueChanged()
{
    GComboBox::notifyValueChanged();
    const QString key = currentData(Qt::UserRole).toString();
    // An empty key, as with no selection, is not written to the property but is still signalled.
    if (boundObject() && !key.isEmpty() && isEnabled())
        writeProperty(key);
    emit valueChanged(key);
}
