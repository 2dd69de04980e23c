/*
 * Remembers first fits by mask hash and grid phase, so start() can resume a scan; store() replaces
 * any earlier fit.
 */
#include "PositionCache.h"

namespace Polyvane {

QPoint PositionCache::start(quint64 maskHash, const GridPhase& phase) const
{
    const auto it = m_entries.find(Key{maskHash, phase.x, phase.y});
    return it == m_entries.end() ? QPoint(0, 0) : it->second;
}

void PositionCache::store(quint64 maskHash, const GridPhase& phase, QPoint firstFit)
{
    m_entries.insert_or_assign(Key{maskHash, phase.x, phase.y}, firstFit);
}

} // namespace Polyvane
