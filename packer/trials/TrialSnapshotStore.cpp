/*
 * Keeps shared, immutable trial states in an unsorted list bounded by total bytes, with a counter
 * instead of list position telling how recently each was used. A successful lookup and a repeated
 * keep() both raise an entry's counter, and eviction takes the lowest. One mutex guards the list,
 * the byte total and the counters.
 */
#include "TrialSnapshotStore.h"

#include <algorithm>

namespace Polyvane {

TrialSnapshotStore::TrialSnapshotStore(qint64 byteLimit) : m_byteLimit(std::max<qint64>(0, byteLimit)) {}

std::shared_ptr<const TrialSnapshot> TrialSnapshotStore::longestPrefix(const TrialSnapshot::Kind& kind,
                                                                       const PackableSpriteList& order)
{
    const std::lock_guard lock(m_mutex);
    Entry* best = nullptr;
    for (Entry& entry : m_entries) {
        const TrialSnapshot& snapshot = *entry.snapshot;
        // Of equally long ones, a state of the trial's own width needs no narrowing.
        const bool longer = !best || snapshot.sprites.size() > best->snapshot->sprites.size()
                            || (snapshot.sprites.size() == best->snapshot->sprites.size()
                                && best->snapshot->kind.width != kind.width && snapshot.kind.width == kind.width);
        // The length test runs first, so continues() is asked only about entries that would
        // replace the best so far.
        if (longer && snapshot.continues(kind, order))
            best = &entry;
    }
    if (!best)
        return nullptr;
    best->lastUse = ++m_clock;
    m_resumedSprites += qint64(best->snapshot->sprites.size());
    return best->snapshot;
}

bool TrialSnapshotStore::holds(const TrialSnapshot::Kind& kind, const PackableSpriteList& order,
                               std::size_t count) const
{
    const std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        const TrialSnapshot& stored = *entry.snapshot;
        // continues() also accepts states of a wider trial, so the kind is compared on its own to
        // demand the same width.
        return stored.kind == kind && stored.sprites.size() == count && stored.continues(kind, order);
    });
}

void TrialSnapshotStore::keep(std::shared_ptr<const TrialSnapshot> snapshot)
{
    const qint64 bytes = snapshot->byteSize();
    if (bytes > m_byteLimit)
        return;
    const std::lock_guard lock(m_mutex);
    // Trials of one kind over the same leading sprites reach the same state.
    for (Entry& entry : m_entries) {
        const TrialSnapshot& stored = *entry.snapshot;
        if (stored.kind == snapshot->kind && stored.sprites == snapshot->sprites) {
            entry.lastUse = ++m_clock;
            return;
        }
    }
    // Not negative, because larger snapshots returned above. With a limit of 100 and 30 new bytes,
    // entries go until at most 70 remain.
    evictDownTo(m_byteLimit - bytes);
    m_entries.push_back(Entry{std::move(snapshot), bytes, ++m_clock});
    m_bytes += bytes;
}

// Expects the caller to hold m_mutex, which is not recursive, so locking it here again would be
// undefined.
void TrialSnapshotStore::evictDownTo(qint64 bytes)
{
    while (m_bytes > bytes && !m_entries.empty()) {
        const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_bytes -= oldest->bytes;
        // Drops just the store's reference; a trial still holding the snapshot keeps it alive.
        m_entries.erase(oldest);
    }
}

void TrialSnapshotStore::clear()
{
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    // The clock and the count of resumed sprites run on, as the latter covers the time since
    // construction.
    m_bytes = 0;
}

qint64 TrialSnapshotStore::byteSize() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

qint64 TrialSnapshotStore::resumedSprites() const
{
    const std::lock_guard lock(m_mutex);
    return m_resumedSprites;
}

} // namespace Polyvane
