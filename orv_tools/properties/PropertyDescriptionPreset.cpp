/*
 * Keeps the member descriptions of one preset type in two containers: a list that holds the order
 * of adding and owns them, and a hash for lookup by name. addPropertyDescription fills both
 * together, so they hold the same pointers.
 */
#include "PropertyDescriptionPreset.h"

#include "PropertyDescriptionVisitor.h"

#include <ErrorAlreadyExists.h>
#include <ErrorDoesNotExist.h>

#include <QCoreApplication>

PropertyDescriptionPreset::PropertyDescriptionPreset(const QString& typeName, const QString& toolTip)
    : PropertyDescription(QString(), QString(), toolTip), m_typeName(typeName)
{
}

PropertyDescriptionPreset::~PropertyDescriptionPreset()
{
    // Deleting through the list alone is enough; doing the same for the hash would delete each
    // description twice.
    qDeleteAll(m_descriptions);
}

void PropertyDescriptionPreset::accept(PropertyDescriptionVisitor& visitor)
{
    visitor.visit(this);
}

void PropertyDescriptionPreset::addPropertyDescription(PropertyDescription* description)
{
    // The check runs before either container changes, so a refused duplicate leaves both as they
    // were.
    if (m_descriptionsByName.contains(description->name()))
        throw ErrorAlreadyExists(
            QCoreApplication::translate("PropertyDescription", "property '%1' already exists in preset '%2'")
                .arg(description->name(), m_typeName));
    m_descriptions.append(description);
    m_descriptionsByName.insert(description->name(), description);
}

PropertyDescription* PropertyDescriptionPreset::propertyDescription(const QString& name) const
{
    // value() gives null for an unknown name; that becomes an error, so callers need no null
    // check.
    PropertyDescription* description = m_descriptionsByName.value(name);
    if (!description)
        throw ErrorDoesNotExist(
            QCoreApplication::translate("PropertyDescription", "property '%1' does not exist in preset '%2'")
                .arg(name, m_typeName));
    return description;
}
