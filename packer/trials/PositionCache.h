#pragma once

#include "GridPhase.h"

#include <QPoint>
#include <QtGlobal>
#include <map>
#include <tuple>

namespace Polyvane {

// Where the last first-fit scan of a padded mask (by hash) and grid phase found its fit. Valid for
// one trial only: cells never become free again there, so every position before the stored one
// still cannot fit and a scan may resume from it.
class PositionCache
{
public:
    // The stored position, or (0, 0) when there is none.
    QPoint start(quint64 maskHash, const GridPhase& phase) const;
    void store(quint64 maskHash, const GridPhase& phase, QPoint firstFit);
    std::size_t size() const { return m_entries.size(); }

private:
    using Key = std::tuple<quint64, int, int>;
    std::map<Key, QPoint> m_entries;
};

} // namespace Polyvane
