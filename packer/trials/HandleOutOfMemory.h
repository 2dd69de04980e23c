#pragma once

#include <functional>

namespace Polyvane {

// Runs work; memory exhaustion (also when a thread pool hands it on wrapped in
// QUnhandledException) becomes the Error "Packing ran out of memory. ...". Every other exception
// leaves unwrapped, so an Error or AbortException thrown in a task reaches the caller as itself.
void handleOutOfMemory(const std::function<void()>& work);

} // namespace Polyvane
