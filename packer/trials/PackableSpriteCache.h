#pragma once

#include "PackOptions.h"
#include "PackableSpriteList.h"

#include <QList>
#include <QThreadPool>
#include <map>
#include <memory>

class PolySprite;

namespace Polyvane {

class PackableSprite;

// Prepares every distinct sprite (by address) once, in parallel on a pool of its own when there are
// enough of them, and keeps it for its whole life. Callers keep the offered sprites alive and unchanged as long as the cache:
// a recycled address would find the old entry.
class PackableSpriteCache
{
public:
    explicit PackableSpriteCache(const PackOptions& options);
    ~PackableSpriteCache();

    // The prepared sprite of each element, in order; builds what is missing first. Memory
    // exhaustion throws the packer's out-of-memory Error and keeps only the earlier entries.
    PackableSpriteList sprites(const QList<const PolySprite*>& list);
    // Builds what is missing of list, together: many small lists asked one by one would each be
    // too few to share out among threads.
    void prepare(const QList<const PolySprite*>& list);

private:
    PackOptions m_options;
    std::map<const PolySprite*, std::unique_ptr<PackableSprite>> m_entries;
    QThreadPool m_pool;
};

} // namespace Polyvane
