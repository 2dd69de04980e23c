/*
 * Keeps the order of extensions in a list and their descriptions in a hash, always changing both
 * together.
 */
#include "GFileTypeList.h"

void GFileTypeList::add(const QString& extension, const QString& description)
{
    m_extensions.append(extension);
    m_descriptions.insert(extension, description);
}

void GFileTypeList::clear()
{
    m_extensions.clear();
    m_descriptions.clear();
}

QString GFileTypeList::description(const QString& extension) const
{
    return m_descriptions.value(extension);
}
