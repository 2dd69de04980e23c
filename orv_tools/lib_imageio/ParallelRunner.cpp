#include "ParallelRunner.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>

namespace ZopfliOnSteroids {

namespace {

// Shared by the caller and every pool task started for one parallelFor; a task that
// starts after all items are taken finds no work and only drops its reference.
struct TaskBatch
{
    void (*task)(void*, size_t);
    void* argument;
    size_t count;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;  // the first exception of an item, rethrown on the caller

    void work()
    {
        for (size_t i = next++; i < count; i = next++) {
            try {
                task(argument, i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
            if (++done == count) {
                std::lock_guard<std::mutex> lock(mutex);
                finished.notify_all();
            }
        }
    }
};

} // namespace

ParallelRunner::ParallelRunner(QThreadPool* pool, size_t workerLimit, std::function<bool()> cancel)
    : pool(pool), workerLimit(std::max<size_t>(workerLimit, 1)), cancel(std::move(cancel))
{
    parallelHooks.context = this;
    parallelHooks.parallelFor = [](void* context, size_t count, void (*task)(void*, size_t), void* argument) {
        static_cast<ParallelRunner*>(context)->parallelFor(count, task, argument);
    };
    if (this->cancel)
        parallelHooks.isCancelled = [](void* context) { return static_cast<ParallelRunner*>(context)->cancel(); };
}

void ParallelRunner::parallelFor(size_t count, void (*task)(void*, size_t), void* argument)
{
    if (count == 0)
        return;
    std::shared_ptr<TaskBatch> batch;
    if (pool) {
        try {
            batch = std::make_shared<TaskBatch>();
        } catch (const std::bad_alloc&) {
        }
    }
    if (!batch) {
        for (size_t i = 0; i < count; ++i)
            task(argument, i);
        return;
    }
    batch->task = task;
    batch->argument = argument;
    batch->count = count;
    const size_t idle = size_t(std::max(1, pool->maxThreadCount() - pool->activeThreadCount()));
    const size_t workers = std::min({count, workerLimit, idle});
    for (size_t w = 1; w < workers; ++w) {
        try {
            pool->start([batch] { batch->work(); }, 0);
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    batch->work();
    std::unique_lock<std::mutex> lock(batch->mutex);
    batch->finished.wait(lock, [&] { return batch->done.load() == count; });
    if (batch->failure)
        std::rethrow_exception(batch->failure);
}

} // namespace ZopfliOnSteroids
