#pragma once

#include <QtGlobal>

#include <atomic>
#include <optional>

namespace Polyvane {

class SheetSizePolicy;

// Handle on the lowest sheet cost of any complete trial of a round, shared by all its trials.
struct TrialCutoff
{
    // INT64_MAX in the cell: no complete trial yet. Null: the trials share no cutoff.
    std::atomic<qint64>* best = nullptr;
    const SheetSizePolicy* policy = nullptr;

    std::optional<qint64> value() const;
    // Lowers the shared cost to cost unless it already is that low; lock-free.
    void offer(qint64 cost) const;
};

} // namespace Polyvane
