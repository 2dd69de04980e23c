/*
 * Keeps the presets of one type and looks them up by name with a scan from the front of the list.
 * append lets in only named, unique presets, but the lookups don't rely on that: find stops at the
 * first match and removePreset goes on through the whole list. typeName supplies the type shown in
 * error and undo texts.
 */
#include "PropertyPresetCollection.h"

#include "PropertyDescriptionPreset.h"
#include "PropertyString.h"
#include "PropertyVisitor.h"

#include <ErrorAlreadyExists.h>
#include <ErrorDoesNotExist.h>

#include <memory>

PropertyPresetCollection::PropertyPresetCollection(GProject* project, PropertyDescriptionPreset* presetDescription)
    : PropertyListT<PropertyPreset>(project, false, QStringLiteral("preset")), m_presetDescription(presetDescription)
{
}

PropertyPresetCollection::~PropertyPresetCollection() = default;

void PropertyPresetCollection::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

QString PropertyPresetCollection::typeName() const
{
    // Without a preset description the type name is an empty string.
    return m_presetDescription ? m_presetDescription->typeName() : QString();
}

void PropertyPresetCollection::append(Property* item, const QString& undoText)
{
    // Runs before the static_cast below, which itself verifies nothing.
    checkType(item);
    const QString name = static_cast<PropertyPreset*>(item)->nameProperty()->value();
    if (name.isEmpty())
        throw Error(QCoreApplication::translate("PropertyPresetCollection",
                                                "cannot add unnamed property preset to collection '%1'")
                        .arg(typeName()));
    // Both name checks come before the base append, so a refused preset changes neither the list
    // nor the undo stack.
    if (contains(name))
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyPresetCollection", "property preset '%1' already exists in '%2'")
                .arg(name, typeName()));
    // Type "Line" and name "Thin" give "Add Line Thin".
    const QString text = undoText.isEmpty() ? QStringLiteral("Add %1 %2").arg(typeName(), name) : undoText;
    PropertyListT<PropertyPreset>::append(item, text);
}

bool PropertyPresetCollection::contains(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        // The comparison is case-sensitive: "Thin" and "thin" are two names.
        if (at(i)->nameProperty()->value() == name)
            return true;
    }
    return false;
}

QSharedPointer<PropertyPreset> PropertyPresetCollection::find(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        // The shared pointer keeps the preset alive for the caller even after it leaves the
        // collection.
        QSharedPointer<PropertyPreset> preset = sharedAt(i);
        if (preset->nameProperty()->value() == name)
            return preset;
    }
    throw ErrorDoesNotExist(
        QCoreApplication::translate("PropertyPresetCollection", "property preset '%1' not found in '%2'")
            .arg(name, typeName()));
}

QStringList PropertyPresetCollection::presetNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names.append(at(i)->nameProperty()->value());
    return names;
}

void PropertyPresetCollection::removePreset(const QString& name, const QString& undoText)
{
    bool removed = false;
    // The index moves only past presets that stay, since a removal shifts the next one into place.
    // Removing "B" from A, B, B steps to index 1 and removes there twice.
    for (int i = 0; i < count();) {
        PropertyPreset* preset = at(i);
        if (preset->nameProperty()->value() != name) {
            ++i;
            continue;
        }
        const QString text = undoText.isEmpty() ? QStringLiteral("Remove %1 %2").arg(typeName(), name) : undoText;
        remove(preset, text);
        removed = true;
    }
    if (!removed)
        throw ErrorDoesNotExist(
            QCoreApplication::translate("PropertyPresetCollection", "property preset '%1' not found in '%2'")
                .arg(name, typeName()));
}
