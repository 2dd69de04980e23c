/*
 * Ties a reference to presets of its declared type: setValue checks a preset before PropertyT
 * records the undoable edit.
 */
#include "PropertyReference.h"

#include "PropertyDescriptionPreset.h"
#include "PropertyDescriptionReference.h"
#include "PropertyVisitor.h"

#include <ErrorTypeConflict.h>

#include <QCoreApplication>

// The description must not be null, as it is dereferenced while the base is built.
PropertyReference::PropertyReference(GProject* project, PropertyDescriptionReference* description)
    : PropertyT<QSharedPointer<PropertyPreset>>(
          project, QSharedPointer<PropertyPreset>::create(project, description->presetDescription())),
      m_referenceDescription(description)
{
}

PropertyReference::~PropertyReference() = default;

void PropertyReference::accept(PropertyVisitor& visitor)
{
    visitor.visit(this);
}

bool PropertyReference::isComparable() const
{
    // Makes PropertyStruct::valueEquals return false for a struct with a reference member, even
    // against itself.
    return false;
}

void PropertyReference::setValue(const QSharedPointer<PropertyPreset>& value, const QString& undoText)
{
    if (!value)
        throw Error(QCoreApplication::translate("PropertyReference", "reference property may not be set to NULL"));
    PropertyDescriptionPreset* type = m_referenceDescription->presetDescription();
    // Types match by description pointer, not by type name.
    if (value->presetDescription() != type) {
        const QString given = value->presetDescription() ? value->presetDescription()->typeName() : QString();
        throw ErrorTypeConflict(
            QCoreApplication::translate("PropertyReference", "cannot assign type '%1' to reference property of type '%2'")
                .arg(given, type ? type->typeName() : QString()));
    }
    // Shared pointers compare by address, so only assigning the same preset again counts as no
    // change.
    PropertyT<QSharedPointer<PropertyPreset>>::setValue(value, undoText);
}
