#pragma once

#include "ParallelHooks.h"

#include <cstddef>
#include <functional>
#include <limits>

class QThreadPool;

namespace ZopfliOnSteroids {

// A parallel-for over a Qt pool in which the calling thread always works too: it takes
// items itself and waits only for items already taken by pool threads, so nested calls
// finish even when every pool thread is busy. Owns the hooks it hands to the deflate layer.
class ParallelRunner
{
public:
    static constexpr size_t NoLimit = std::numeric_limits<size_t>::max();

    // pool may be null (everything runs on the caller); a limit below 2 means one worker;
    // cancel may be empty (the hooks then have no isCancelled).
    ParallelRunner(QThreadPool* pool, size_t workerLimit, std::function<bool()> cancel);
    ParallelRunner(const ParallelRunner&) = delete;
    ParallelRunner& operator=(const ParallelRunner&) = delete;

    const ParallelHooks& hooks() const { return parallelHooks; }

    // Every item runs even when others throw; the first exception is then rethrown here.
    void parallelFor(size_t count, void (*task)(void*, size_t), void* argument);

private:
    QThreadPool* pool;
    size_t workerLimit;
    std::function<bool()> cancel;
    ParallelHooks parallelHooks;
};

} // namespace ZopfliOnSteroids
