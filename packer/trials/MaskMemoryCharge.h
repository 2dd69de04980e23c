#pragma once

#include "MaskMemoryBudget.h"

namespace Polyvane {

// The share of a mask memory budget that one trial holds; given back when the trial ends.
class MaskMemoryCharge
{
public:
    // Throws std::bad_alloc when the budget cannot take bytes.
    MaskMemoryCharge(MaskMemoryBudget& budget, qint64 bytes) : m_budget(budget) { raiseTo(bytes); }
    ~MaskMemoryCharge() { m_budget.release(m_bytes); }
    MaskMemoryCharge(const MaskMemoryCharge&) = delete;
    MaskMemoryCharge& operator=(const MaskMemoryCharge&) = delete;

    // Books the difference to bytes; a smaller value keeps the current charge.
    void raiseTo(qint64 bytes)
    {
        if (bytes <= m_bytes)
            return;
        m_budget.charge(bytes - m_bytes);
        m_bytes = bytes;
    }
    qint64 bytes() const { return m_bytes; }

private:
    MaskMemoryBudget& m_budget;
    qint64 m_bytes = 0;
};

} // namespace Polyvane
