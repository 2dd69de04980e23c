#pragma once

#include <QtGlobal>

#include <atomic>

namespace Polyvane {

// Bytes of sheet-mask blocks held by all trials that run at once, against a hard cap, so that
// running out of the budget is an error rather than a visit of the kernel's OOM killer.
class MaskMemoryBudget
{
public:
    // A cap below 1 means no cap.
    explicit MaskMemoryBudget(qint64 cap);

    // Books bytes; throws std::bad_alloc, booking nothing, when they would pass the cap.
    void charge(qint64 bytes);
    void release(qint64 bytes);

    qint64 cap() const { return m_cap; }
    qint64 used() const { return m_used.load(); }
    // Highest booked total since construction.
    qint64 peak() const { return m_peak.load(); }

private:
    qint64 m_cap;
    std::atomic<qint64> m_used{0};
    std::atomic<qint64> m_peak{0};
};

} // namespace Polyvane
