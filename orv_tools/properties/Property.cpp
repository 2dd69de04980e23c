/*
 * Numbers properties from a process-wide atomic counter and supplies the defaults: comparable,
 * serialisable and with empty text.
 */
#include "Property.h"

#include <atomic>

namespace {
std::atomic<int> s_nextId{0};
}

Property::Property(GProject* project) : m_project(project), m_id(s_nextId.fetch_add(1)) {}

Property::~Property() = default;

bool Property::isComparable() const
{
    return true;
}

bool Property::isSerializable() const
{
    return true;
}

QString Property::toString() const
{
    return QString();
}

bool Property::isLessThan(const QString& text) const
{
    // Goes through the virtual toString, so a class that overrides only that is ordered by its own
    // text.
    return QString::compare(toString(), text, Qt::CaseSensitive) < 0;
}
