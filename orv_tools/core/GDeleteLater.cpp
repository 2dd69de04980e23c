/*
 * Marks a dying object dead, then takes it off GDeleter's lists.
 */
#include "GDeleteLater.h"

#include "GDeleter.h"

GDeleteLater::~GDeleteLater()
{
    m_marker = deadMarker;
    GDeleter::instance()->remove(this);
}
