/*
 * Builds PackableSprites on demand and hands out plain pointers to them. sprites first calls
 * prepare, which builds what is missing and adds it to m_entries, so the lookup of each element
 * then succeeds; a sprite listed twice yields the same pointer twice. The pointers stay valid as
 * long as the cache, which owns the entries. Calls must not overlap, since prepare changes
 * m_entries without a lock.
 */
#include "PackableSpriteCache.h"

#include "HandleOutOfMemory.h"
#include "PackableSprite.h"
#include "TrialRunner.h"

#include <QtConcurrent>

#include <algorithm>
#include <set>
#include <vector>

namespace Polyvane {

namespace {

constexpr std::size_t spritesPerThread = 16;

} // namespace

PackableSpriteCache::PackableSpriteCache(const PackOptions& options)
    : m_options(options)
{
}

// Defined here because destroying the entries needs the complete PackableSprite, which the header
// only declares.
PackableSpriteCache::~PackableSpriteCache() = default;

PackableSpriteList PackableSpriteCache::sprites(const QList<const PolySprite*>& list)
{
    prepare(list);
    PackableSpriteList result;
    result.reserve(std::size_t(list.size()));
    for (const PolySprite* sprite : list)
        result.push_back(m_entries.at(sprite).get());
    return result;
}

void PackableSpriteCache::prepare(const QList<const PolySprite*>& list)
{
    std::vector<const PolySprite*> missing;
    std::set<const PolySprite*> seen;
    for (const PolySprite* sprite : list) {
        // seen drops repeats within list, so no sprite is built twice.
        if (!m_entries.contains(sprite) && seen.insert(sprite).second)
            missing.push_back(sprite);
    }
    // Sized up front: each task writes only the slot of its own index, so the tasks need no lock.
    std::vector<std::unique_ptr<PackableSprite>> built(missing.size());
    QList<qint64> indices;
    for (std::size_t i = 0; i < missing.size(); ++i)
        indices.append(qint64(i));
    const PackOptions& o = m_options;
    const auto build = [&](qint64 i) {
        built[std::size_t(i)] = std::make_unique<PackableSprite>(missing[std::size_t(i)], o.shapePadding,
                                                                 o.allowRotation, o.quarterTurnDirection,
                                                                 o.allRotations);
    };
    // A thread must have a few sprites to prepare to repay waking it; one thread runs here.
    const std::size_t threads = std::min(std::size_t(effectiveThreadCount(m_options.threadCount)),
                                         (missing.size() + spritesPerThread - 1) / spritesPerThread);
    handleOutOfMemory([&] {
        if (threads <= 1) {
            std::for_each(indices.begin(), indices.end(), build);
        } else {
            m_pool.setMaxThreadCount(int(threads));
            // Waiting keeps the locals that build refers to alive until all tasks end, and
            // rethrows a task's exception here, inside handleOutOfMemory.
            QtConcurrent::map(&m_pool, indices, build).waitForFinished();
        }
    });
    // Only a complete build is kept, so a failed call leaves the earlier entries as they were.
    for (std::size_t i = 0; i < missing.size(); ++i)
        m_entries.emplace(missing[i], std::move(built[i]));
}

} // namespace Polyvane
