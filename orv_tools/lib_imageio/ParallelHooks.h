#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ZopfliOnSteroids {

// How the deflate layer reaches a thread pool without knowing Qt. parallelFor runs
// task(argument, i) for every i in [0, count) and returns when all have finished; items
// may nest another parallelFor. isCancelled is null when nothing can cancel.
struct ParallelHooks
{
    void (*parallelFor)(void* context, size_t count, void (*task)(void*, size_t), void* argument) = nullptr;
    void* context = nullptr;
    bool (*isCancelled)(void* context) = nullptr;
};

inline bool isCancelled(const ParallelHooks* hooks)
{
    return hooks && hooks->isCancelled && hooks->isCancelled(hooks->context);
}

// Runs body(i) for i in [0, count): through the hooks when they have a parallelFor, else
// in index order on this thread.
template <typename Body>
void forEachIndex(const ParallelHooks* hooks, size_t count, Body&& body)
{
    if (!hooks || !hooks->parallelFor) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    using BodyType = std::remove_reference_t<Body>;
    hooks->parallelFor(
        hooks->context, count, [](void* argument, size_t i) { (*static_cast<BodyType*>(argument))(i); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

} // namespace ZopfliOnSteroids
