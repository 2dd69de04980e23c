/*
 * Books bytes against the cap without a lock, so trials on several threads can charge and release
 * at once.
 */
#include "MaskMemoryBudget.h"

#include <new>

namespace Polyvane {

MaskMemoryBudget::MaskMemoryBudget(qint64 cap) : m_cap(cap < 1 ? 0 : cap) {}

void MaskMemoryBudget::charge(qint64 bytes)
{
    if (bytes <= 0)
        return;
    qint64 used = m_used.load();
    qint64 wanted = 0;
    // A failed exchange reloads used, so the cap is tested again with the fresh total.
    do {
        wanted = used + bytes;
        if (m_cap > 0 && wanted > m_cap)
            throw std::bad_alloc();
    } while (!m_used.compare_exchange_weak(used, wanted));
    qint64 peak = m_peak.load();
    // Ends once the stored peak is at least as high.
    while (wanted > peak && !m_peak.compare_exchange_weak(peak, wanted)) {
    }
}

void MaskMemoryBudget::release(qint64 bytes)
{
    if (bytes > 0)
        m_used.fetch_sub(bytes);
}

} // namespace Polyvane
