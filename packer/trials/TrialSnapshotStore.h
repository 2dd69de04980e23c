#pragma once

#include "PackableSpriteList.h"
#include "TrialSnapshot.h"

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

namespace Polyvane {

// Trial states kept by fit checks for the trials of later ones, the most recently used within a
// byte limit. Safe to use from several trial threads at once; a snapshot handed out stays valid
// after it is dropped from the store.
class TrialSnapshotStore
{
public:
    explicit TrialSnapshotStore(qint64 byteLimit);

    // The stored state a trial of this kind over order continues from furthest, of the trial's own
    // width where one goes as far; null when none has a sprite of it.
    std::shared_ptr<const TrialSnapshot> longestPrefix(const TrialSnapshot::Kind& kind,
                                                       const PackableSpriteList& order);
    // Whether a state of this kind after exactly the first `count` sprites of order is kept.
    bool holds(const TrialSnapshot::Kind& kind, const PackableSpriteList& order, std::size_t count) const;
    // Drops the least recently used states to make room; a state larger than the limit is not kept.
    void keep(std::shared_ptr<const TrialSnapshot> snapshot);
    void clear();

    qint64 byteSize() const;
    // Sprites that trials took over from stored states instead of placing them, since construction.
    qint64 resumedSprites() const;

private:
    struct Entry
    {
        std::shared_ptr<const TrialSnapshot> snapshot;
        qint64 bytes = 0;
        quint64 lastUse = 0;
    };

    void evictDownTo(qint64 bytes);

    const qint64 m_byteLimit;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
    qint64 m_resumedSprites = 0;
};

} // namespace Polyvane
