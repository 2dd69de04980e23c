#include "PackableSpriteCache.h"

#include "HandleOutOfMemory.h"
#include "PackableSprite.h"

#include <QThread>
#include <QtConcurrent>

#include <set>
#include <vector>

namespace Polyvane {

PackableSpriteCache::PackableSpriteCache(const PackOptions& options)
    : m_options(options)
{
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
}

PackableSpriteCache::~PackableSpriteCache() = default;

PackableSpriteList PackableSpriteCache::sprites(const QList<const PolySprite*>& list)
{
    buildMissing(list);
    PackableSpriteList result;
    result.reserve(std::size_t(list.size()));
    for (const PolySprite* sprite : list)
        result.push_back(m_entries.at(sprite).get());
    return result;
}

void PackableSpriteCache::buildMissing(const QList<const PolySprite*>& list)
{
    std::vector<const PolySprite*> missing;
    std::set<const PolySprite*> seen;
    for (const PolySprite* sprite : list) {
        if (!m_entries.contains(sprite) && seen.insert(sprite).second)
            missing.push_back(sprite);
    }
    std::vector<std::unique_ptr<PackableSprite>> built(missing.size());
    QList<qint64> indices;
    for (std::size_t i = 0; i < missing.size(); ++i)
        indices.append(qint64(i));
    const PackOptions& o = m_options;
    handleOutOfMemory([&] {
        QtConcurrent::map(&m_pool, indices, [&](qint64 i) {
            built[std::size_t(i)] = std::make_unique<PackableSprite>(missing[std::size_t(i)], o.shapePadding,
                                                                     o.allowRotation, o.quarterTurnDirection,
                                                                     o.allRotations);
        }).waitForFinished();
    });
    // Only a complete build is kept, so a failed call leaves the earlier entries as they were.
    for (std::size_t i = 0; i < missing.size(); ++i)
        m_entries.emplace(missing[i], std::move(built[i]));
}

} // namespace Polyvane
